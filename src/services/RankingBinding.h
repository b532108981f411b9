#pragma once
// Online rankings, score submission and the network sign-in on a platform without them:
// the script types RankingTable, ScoreRegistra, ScoreQuery and RawScoreNRankQuery and the
// leaderboard and network functions of the table Z, each with a fixed answer. Nothing is
// stored and no network is used. Main thread only.

#include "core/support/StrongHandledObject.h"

class gmMachine;

class DummyRankingTable : public common::StrongHandledObject<DummyRankingTable, true, false>
{
};
class DummyScoreRegistra : public common::StrongHandledObject<DummyScoreRegistra, true, false>
{
};
class DummyScoreQuery : public common::StrongHandledObject<DummyScoreQuery, true, false>
{
};
class DummyRawScoreQuery : public common::StrongHandledObject<DummyRawScoreQuery, true, false>
{
};

// Registers the four types in that order, then the global functions.
void RegisterRankingGm( gmMachine& machine );
