#pragma once

#include "QuestionFile.h"

#include <QString>

namespace Questions {

// The compressed question file a test source compiles into: the source's
// name with its extension replaced by ".qsz", or the file already in the
// folder under that name in other letter case.
QString compiledFileName(const QString& sourcePath);

// Compiles the test source SOURCE_PATH into its compressed question file at
// LEVEL and writes the compile log to LOG_PATH in code page 866: an empty
// line and the messages of each faulty question, then the compile time and
// the question count. Faults in the source are not failures. Throws
// Foundation::Error when the log cannot be created, the source cannot be
// opened or the compressed file cannot be created, and passes on any error
// of writing; returns the number of questions written.
int compileTestSource(const QString& sourcePath, const QString& logPath, CompressionLevel level);

} // namespace Questions
