#!/bin/sh
# Draws worked-example.png beside this script: the demand points of
# worked-example.csv (x,y,weight lines), each a disc whose area grows with its
# weight, and the solution that planar_solver prints for them from the start
# point (0, 0), with a line from the solution to every point.
#
# Usage: docs/figures/worked_example.sh [PROGRAM]
# PROGRAM is the planar_solver to run, by default the one on PATH.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-planar_solver}
points=$here/worked-example.csv

# The dialogue's answers: the count, then x, y and weight of every point, each
# on a line of its own, the start point and the final Enter.
run=$({ grep -c . "$points"; tr ',' '\n' < "$points"; printf '0\n0\n\n'; } | "$program" | tr -d '\r')
solution=$(printf '%s\n' "$run" | sed -n '/Solution x,y coordinates are:/{n;p;}')
iterations=$(printf '%s\n' "$run" | sed -n 's/^ Problem converged in *\([0-9]*\) iterations\.$/\1/p')
if [ -z "$iterations" ]; then
    echo "worked_example.sh: $program did not converge" >&2
    exit 1
fi
# The solution line holds two fields of 12 characters separated by a comma.
x=$(printf '%s\n' "$solution" | cut -d, -f1 | tr -d ' ')
y=$(printf '%s\n' "$solution" | cut -d, -f2 | tr -d ' ')

gnuplot -e "points='$points'; output='$here/worked-example.png'" \
        -e "solution_x=$x; solution_y=$y; iterations=$iterations" \
        "$here/worked_example.gp"
