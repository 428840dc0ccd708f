#pragma once
// How work done on a thread of its own (the store's queries, the bus's messages) comes back to the
// one executor that owns the hub's state: the function hands a piece of work over, and the
// executor runs it later, never inside the call.
#include <functional>

namespace server {

using Post = std::function<void(std::function<void()>)>;

}  // namespace server
