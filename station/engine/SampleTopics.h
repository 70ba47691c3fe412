#pragma once

#include <QString>

namespace Station {

// What a copy of the sample topics came to.
struct SampleCopy
{
    enum class Outcome
    {
        Copied,         // the samples are now in the program folder
        HadTopics,      // the program folder has topics of its own: untouched
        NothingShipped, // no sample topics in the package's data folder
        Failed,         // some file could not be copied; Error says which and why
    };
    Outcome Result = Outcome::NothingShipped;
    int Files = 0; // files copied, even when a later one failed
    QString Error;
};

// The first start of an installed station: when PROGRAM_FOLDER holds no
// topic, the sample topics that the package ships in SAMPLES_FOLDER (test
// sources, WHOISWHO.INI and their picture folders) are copied into it, where
// a ticked source can be compiled beside itself; the package's folder is
// read-only. A file already in the program folder is never replaced, so a
// teacher's WHOISWHO.INI survives. The copies are the user's to edit.
SampleCopy copySampleTopics(const QString& samplesFolder, const QString& programFolder);

} // namespace Station
