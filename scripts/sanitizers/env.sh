# Sourced by scripts/test.sh for the sanitizer build (MENAGERIE_SANITIZE=1); source it too before
# running ctest or a test program of build-asan by hand. Every report fails the program that
# meets it; only leaks inside system libraries are suppressed (lsan.supp says which and why).
sanitizer_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$sanitizer_dir/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# For a ThreadSanitizer build (-DMENAGERIE_TSAN=ON); the other sanitizers ignore it.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$sanitizer_dir/tsan.supp:halt_on_error=1}
# SDL loads Mesa's EGL driver (and it the software rasteriser) for every GL window and unloads
# them with the last one: what they still hold from their own globals then looks leaked, with no
# module left to name in a suppression. Loaded from the start, they stay mapped and their memory
# stays reachable. (Preloading puts them before the sanitizer runtime in the library list, which
# is harmless here.)
for mesa in /usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so; do
    if [ -e "$mesa" ]; then
        export LD_PRELOAD=$mesa${LD_PRELOAD:+:$LD_PRELOAD}
    fi
done
if [ -n "${LD_PRELOAD:-}" ]; then
    export ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0
fi
