#include <QCoreApplication>

#include <gtest/gtest.h>

// Every test binary runs inside a QCoreApplication, as the programs do, so
// that Qt's file, locale and event facilities behave as in production.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
