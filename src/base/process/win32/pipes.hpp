#pragma once

#include <string>
#include <tl/expected.hpp>

#include "base/win32/unique_handle.hpp"

namespace ostrel::base::win32 {

// The two ends of a pipe between this process and a child. Only the child's end is
// inheritable.
struct PipeEnds {
  UniqueHandle parent;
  UniqueHandle child;
};

// The child reads; this process writes through an end opened for overlapped I/O, which an
// anonymous pipe cannot offer, so this is a named pipe with a unique, unguessable name that
// refuses a second instance and remote clients.
tl::expected<PipeEnds, std::string> input_pipe();

// The child writes; this process reads with plain blocking reads.
tl::expected<PipeEnds, std::string> output_pipe();

}  // namespace ostrel::base::win32
