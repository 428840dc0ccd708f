#pragma once
// The HTTPS port's request handler: one request in, one response out (any body type).
#include <functional>

#include <boost/beast/http/message_generator.hpp>
#include <boost/beast/http/string_body.hpp>

namespace server {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpHandler = std::function<boost::beast::http::message_generator(HttpRequest&& request)>;

}  // namespace server
