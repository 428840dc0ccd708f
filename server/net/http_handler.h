#pragma once
// The HTTPS port's request handler: one request in, one response out (any body type).
#include <cstdint>
#include <functional>

#include <boost/beast/http/message_generator.hpp>
#include <boost/beast/http/string_body.hpp>

namespace server {

// What the HTTPS port reads of one request at most: its header, and a body (the updater sends none).
inline constexpr std::uint32_t kHttpHeaderLimit = 8192;
inline constexpr std::uint64_t kHttpBodyLimit = 16384;

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpHandler = std::function<boost::beast::http::message_generator(HttpRequest&& request)>;

}  // namespace server
