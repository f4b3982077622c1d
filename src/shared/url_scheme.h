#pragma once
// How every program reads the scheme of a panel image URL: the scheme is
// case-insensitive, so "HTTP://", "Http://" and "http://" are one web
// address, and "FILE://" and "file://" one local file. The windows, the
// console's export, inkloom-classic's export and the image-generation
// replies all go by these.

#include <string>
#include <string_view>

namespace inkloom {

// Whether url begins with scheme (given in lower case, without "://")
// followed by "://", the scheme's letters in any case.
bool has_url_scheme(std::string_view url, std::string_view scheme);

// Whether url is an http:// or https:// address.
bool is_web_url(std::string_view url);

// Whether url is a file:// URL.
bool is_file_url(std::string_view url);

// The path of a file:// URL: the text after "file://" (a piece of url),
// less a host "localhost" (in any case) before a "/", which names this
// machine ("file://localhost/tmp/x.png" is "/tmp/x.png"). Only for a url
// that is_file_url.
std::string_view file_url_path(std::string_view url);

// The file:// URL whose path (file_url_path) is path: "file://" and the
// path, with "./" before a relative path that begins with a "localhost/"
// folder, which would otherwise read as the host.
std::string file_url(std::string_view path);

// A file:// URL as a project file keeps it. A project file holds only
// UTF-8, so each byte of a run of its path that is no UTF-8 (a file name
// another tool made) is written as a percent escape ("%FF", RFC 8089 and
// RFC 3986), and every "%" of the path as "%25": file_url_from_escaped
// gives url back, whatever names the folder holds. Any other url, and a
// file URL whose path is UTF-8 without a "%", is kept as it is.
std::string stored_file_url(std::string_view url);

// The file:// URL that stored_file_url stored, read from a project file
// that says its file URLs are written so: every escape turned back into its
// byte. A file URL that no save writes (a "%" without two hex digits after
// it, or an escape of a NUL or a "/", which would end or split a name) is
// kept as it is, naming the file its text spells; so is any other url.
std::string file_url_from_escaped(std::string_view url);

// A file URL read from a project file that does not say so (every file an
// earlier version saved): a url whose every "%" starts an escape (none of a
// NUL or a "/") that give bytes which are no UTF-8, with every escape
// turned back into its byte, as the escaped form was read before. Any other
// url is kept as it is, so a path with a plain "%" in its names
// ("100%.png", "a%41.png") names what it named before.
std::string file_url_from_unmarked(std::string_view url);

}  // namespace inkloom
