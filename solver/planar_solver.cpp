// The Weber point of weighted demand points in the plane.
#include "solver/floating_point_environment.hpp"
#include "solver/solver_dialogue.hpp"

int main() {
    solver::establish_floating_point_environment();
    solver::run_dialogue(solver::planar_dialogue, console_io::standard_console_writer(),
                         console_io::standard_console_reader());
}
