#pragma once
// GL errors made visible. The driver reports each error it finds through a debug message
// callback (or, without one, through glGetError after every frame); each becomes an "error:" log
// line and is counted, so a run that made GL errors can fail. Looked for in debug builds, and in
// any build when ORVANTHE_GL_CHECK is set to a non-empty value (the render tests set it).

namespace fe::gl {

/// Whether GL errors are looked for in this run.
bool debug_output_wanted();
/// Installs the callback on the current context. False when the context offers none; call
/// `check_errors` after each frame then.
bool enable_debug_output();
/// Drains glGetError into the log and the count; `where` says what was just done.
void check_errors(const char* where);
/// How many GL errors were reported so far.
int error_count();

}  // namespace fe::gl
