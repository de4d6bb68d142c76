#pragma once

#include <QtGlobal>

#include <gtest/gtest.h>

// CTest runs a long test program in shards, each told by GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX
// which of the tests are its own. GoogleTest has chosen them before it sets up the environments;
// this one then takes the two variables out of the process's environment, so that a peer that a
// test starts from its own program (--gtest_filter=SomePeer.Run) runs its one test whatever shard
// started it, instead of finding it belongs to another shard and running nothing.
class PeersRunWhole final : public ::testing::Environment {
  public:
    void SetUp() override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};
