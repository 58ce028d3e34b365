#pragma once
// What the game asks of the device: its language and culture, the date, a web page, quitting,
// screen sleep and a screen capture. The app provides one implementation through the engine's
// services (`engine.services().find<platform::DeviceServices>()`); tests provide their own.

#include <ctime>
#include <optional>
#include <string>

namespace rt {
class Engine;
}

namespace platform {

class DeviceServices {
public:
    virtual ~DeviceServices() = default;

    /// The system language as a lower-case ISO 639 code ("es", "en", "fr", "pt"), or "" when
    /// none is set (C/POSIX locales), which the game treats as English.
    virtual std::string system_language() const = 0;
    /// The user-interface culture as an ICU locale id ("es_ES", "de_DE", "en").
    virtual std::string ui_culture() const = 0;
    /// Today's local date in the long date format of the user-interface culture, in its language
    /// ("23 de diciembre de 2026", "December 23, 2026").
    virtual std::string long_date_now() const = 0;
    /// Opens an https:, http: or file: address in the desktop's browser; other schemes are refused
    /// with a log line. Never blocks on the browser.
    virtual void open_url(const std::string& url) = 0;
    /// Asks the app to quit at the end of the frame.
    virtual void quit() = 0;
    /// Allows or forbids the screen to dim and sleep while the app runs.
    virtual void set_screen_sleep(bool allowed) = 0;
    /// Asks for a capture of the next presented frame into `file_name` in the app's data folder.
    virtual void request_screen_capture(const std::string& file_name) = 0;
    /// The device's clock: now, as seconds since the epoch (shown in local time).
    virtual std::time_t now() const { return std::time(nullptr); }
    /// Puts plain text on the system clipboard. Without one (headless runs, bare tests) the text
    /// is only written to the log.
    virtual void copy_text(const std::string& text);

    /// Saves a file the user asked for (an export of the journal) as `file_name`: on the
    /// desktop into the documents folder (see `set_documents_folder`), replacing a file of that
    /// name atomically; in the browser as a download. Returns where it went (a path, or the
    /// download's name), or nothing when it could not be saved (logged). `file_name` must be a
    /// plain name (no folder).
    virtual std::optional<std::string> save_document(const std::string& file_name, const std::string& content);
    /// Reads `file_name` from the documents folder into `content`; `where` is set to its path
    /// either way (so a screen can say where the file is looked for). False when it cannot be read.
    virtual bool read_document(const std::string& file_name, std::string& content, std::string& where);
    /// The folder of saved and read documents; "" (the default) means none.
    void set_documents_folder(std::string folder) { documents_folder_ = std::move(folder); }
    const std::string& documents_folder() const { return documents_folder_; }

private:
    std::string documents_folder_;
};

/// True if `url` starts with an allowed scheme (https:, http:, file:) and holds no control
/// characters.
bool is_openable_url(const std::string& url);

/// The long date of `when` (local time) in `culture` ("es_ES" -> "23 de diciembre de 2026"):
/// ICU's long style on the desktop, the browser's Intl long style in the web build.
std::string format_long_date(std::time_t when, const std::string& culture);

/// Parses "2026-12-23", "2026-12-23T10:00" or "2026-12-23T10:00:00" (local time) into a time;
/// nullopt for any other form or a date that does not exist ("2023-02-29", "2024-2-3").
std::optional<std::time_t> parse_local_time(const std::string& text);

/// The device services of the engine; a quiet stand-in (English, no date) when none is provided.
DeviceServices& device(rt::Engine& engine);

}  // namespace platform
