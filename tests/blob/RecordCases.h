#pragma once
// One valid record of every storing class: how to make it, its blob written by
// hand, how to read it and what it then holds.

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "BlobObject.h"
#include "RecordBytes.h"

namespace blobtest {

struct RecordCase
{
    const char* name;
    // A default-constructed record with the fields set.
    std::function<std::unique_ptr<CBlobObject>()> make;
    // Its blob, written by hand, for the object id.
    std::function<Bytes(ObjectId)> blob;
    // A record read for the id.
    std::function<std::unique_ptr<CBlobObject>(ObjectId, unsigned short)> read;
    // The fields as make set them.
    std::function<void(CBlobObject&)> check;
};

inline void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<RecordCase>& RecordCases();

} // namespace blobtest
