#pragma once

#include "TestSession.h"
#include "Topics.h"

#include <foundation/ConfigKeys.h>

#include <QList>
#include <QString>

#include <cstdint>

namespace Station {

// Compiles every ticked test source of FOLDER, in list order, into its
// compressed question file at the maximum level with its log beside it
// (".log"), and replaces its entry by the ".QSZ" name, so that a source is
// compiled once per run. Throws Foundation::Error with the compiler's text
// when a source cannot be compiled; topics compiled before it keep their
// new entries.
void compileTickedSources(const QString& folder, QList<Topic>& topics, const QList<int>& ticked);

// Fills the session for a work: the ticked topics' questions in list order
// (a damaged file adds what it could, silently), the work options of the
// configuration file, the pupil's name as typed and the topics' titles;
// then seeds the generator, shuffles and plans the work.
void prepareWork(TTestSession& session, const QString& folder, const QList<Topic>& topics,
                 const QList<int>& ticked, const WorkOptions& options, const QString& pupilName,
                 std::uint32_t seed);

// A seed from the time of day, to the millisecond.
std::uint32_t timeOfDaySeed();

} // namespace Station
