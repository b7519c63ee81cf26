// Linked into every executable of the sanitizer build only. The GL dispatch library unloads
// the driver with dlclose before LeakSanitizer looks at the heap, which leaves the driver's
// own allocations attributed to "<unknown module>". Keeping libraries mapped until exit lets
// the report name the library behind each block, so the suppressions can match the driver
// by library name and everything else is still reported.
extern "C" int dlclose(void * /*handle*/) {
    return 0;
}
