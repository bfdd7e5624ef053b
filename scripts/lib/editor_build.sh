# shellcheck shell=bash
# The build `scripts/run` makes and starts, sourced by it and by `scripts/test`, which builds it
# the same way (with warnings as errors) and runs the real-window check on that binary.
editor_build_options=(-DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_BENCHES=OFF)
# The editor; its assets are built with it.
editor_build_targets=(tavrel)
