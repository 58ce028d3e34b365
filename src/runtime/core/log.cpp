/*
 * Formats log lines, writes them to standard error and, while a capture is alive, records them.
 * The three public log functions feed write_line, which holds one global lock from recording to
 * output, so a capture and standard error see the same order. Captures form a chain through outer_
 * with g_capture at its innermost end, so they must be destroyed in the reverse order of their
 * creation.
 */
#include "runtime/core/log.h"

#include <cstdio>

namespace rt {
namespace {

std::mutex g_mutex;
LogCapture* g_capture = nullptr;

std::string marked(LogLevel level, std::string_view text) {
    switch (level) {
        case LogLevel::warning: return "warning: " + std::string(text);
        case LogLevel::error: return "error: " + std::string(text);
        case LogLevel::info: break;
    }
    return std::string(text);
}

}  // namespace

void write_line(LogLevel level, std::string_view text) {
    std::lock_guard lock(g_mutex);
    bool echo = true;
    if (g_capture) {
        // Lock order is g_mutex, then the capture's own mutex_. The readers below take only
        // mutex_, so they cannot deadlock with a writer.
        std::lock_guard inner(g_capture->mutex_);
        g_capture->lines_.push_back({level, std::string(text)});
        echo = g_capture->echo_;
    }
    if (echo) {
        std::string line = marked(level, text);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
}

std::string escape_for_log(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A plain char may be negative, so the range test needs the unsigned value. Bytes from
        // 0x80 up pass it, which keeps UTF-8 text intact.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out.push_back(c);
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                // Byte 0x1b gives the digits 1 and b.
                out.push_back(hex[u >> 4]);
                out.push_back(hex[u & 0xf]);
        }
    }
    return out;
}

void log(std::string_view text) { write_line(LogLevel::info, text); }
void log_warning(std::string_view text) { write_line(LogLevel::warning, text); }
void log_error(std::string_view text) { write_line(LogLevel::error, text); }

LogCapture::LogCapture(bool echo) : echo_(echo) {
    std::lock_guard lock(g_mutex);
    outer_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    // Waits for a writer that is still using this capture before its members go away.
    std::lock_guard lock(g_mutex);
    g_capture = outer_;
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(marked(l.level, l.text));
    return out;
}

int LogCapture::count(std::string_view text) const {
    int n = 0;
    // texts() takes mutex_ itself; holding it here as well would deadlock.
    for (const auto& t : texts())
        if (t == text) ++n;
    return n;
}

bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& t : texts())
        if (t.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace rt
