#pragma once
// The error of a broken data file. Readers at every level throw it, so it sits below them all.
#include <stdexcept>

namespace engine {

/// A load error. The message names the file, the object path and the field.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
