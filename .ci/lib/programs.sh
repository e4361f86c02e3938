# The programs, from their one home, solver/programs.txt: solver_programs
# holds their names in order, program_dimension[NAME] the coordinates of a
# point in that program's problem.
solver_programs=()
declare -A program_dimension=()
while read -r name dimension; do
    solver_programs+=("$name")
    program_dimension[$name]=$dimension
done < <(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/../../solver/programs.txt")
