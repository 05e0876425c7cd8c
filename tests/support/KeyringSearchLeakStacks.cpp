// The keyring library's search (libsecret) leaves small allocations of the items it makes behind
// (their proxies' start-up, inside GIO) after they are freed. The sanitizers' suppression names the
// library's function that makes those items, which only a full stack shows: the programs that search
// the keyring collect full stacks of their allocations. The option given here is a default, so
// whatever ASAN_OPTIONS the run sets still holds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
#endif
#endif
