// Qt is not built with ThreadSanitizer: its painting fans large fills out to its own
// thread pool and synchronises through primitives the sanitizer cannot see, which it
// then reports as races inside Qt. The viewer's own cross-thread traffic goes through
// MainThreadHandOver and std::mutex only, so only races within Qt's libraries are muted.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libQt6Core.so\n"
           "race:libQt6Gui.so\n"
           "race:libQt6Widgets.so\n";
}
