# Sourced first by every stage of .ci/stages/: strict mode, the root of the
# source tree as the working directory, every core (as nproc counts them) for
# builds and test runs, the installer of .ci/packages and the builds.
set -euo pipefail
shopt -s inherit_errexit  # a failure inside $(...) fails the stage too
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
jobs=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
source .ci/lib/packages.sh
source .ci/lib/builds.sh

# Heads one step of the stage in the log.
step() {
    echo
    echo "--- $* ($(date +%T))"
}
