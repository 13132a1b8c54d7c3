#pragma once

#include <stdexcept>

namespace quorvel {

// Every layer reports a failure by throwing Failure (or a subclass); what() is the text
// the user is shown, exactly as it must appear.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed read, write, flush, close or erase of a file; what() is the system's text for it.
class InOutError : public Failure {
public:
    using Failure::Failure;
};

}  // namespace quorvel
