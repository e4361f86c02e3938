# Sourced. The README's commands, as a reader copies them: the indented block
# just after the README's line
#   <!-- command: NAME -->
# with NAME start (build and start planar_solver), test (build and run every
# test), or one of the packages' commands, so that CI and .ci/install_paths
# run what the README says, whatever its prose around.
#
#   readme_command NAME   prints the command; fails, saying why, when the
#                         marker is missing or not alone, or no command follows

readme_command() {
    local marker="<!-- command: $1 -->" markers command
    markers=$(grep -cxF -- "$marker" README.md || true)
    if [ "$markers" -ne 1 ]; then
        echo "README.md holds the line \"$marker\" $markers times, not once" >&2
        return 1
    fi
    # The lines indented by four blanks after the marker, blank lines before
    # them passed over, without their indentation.
    command=$(awk -v marker="$marker" '
        $0 == marker { found = 1; next }
        found && !started && /^[ \t]*$/ { next }
        found && /^    / { started = 1; print substr($0, 5); next }
        found { exit }' README.md)
    if [ -z "$command" ]; then
        echo "README.md gives no indented command after \"$marker\"" >&2
        return 1
    fi
    echo "$command"
}
