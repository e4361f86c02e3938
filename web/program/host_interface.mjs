// The interface between a program of the browser build and its JavaScript
// host, in one place: the functions the program imports, by import module,
// each with its parameters in the order the program passes them, and the
// codes by which the program says how a solve ended. The loader
// (solver_program.mjs) implements these functions; the browser build writes
// the C++ declarations of the imports from this file when it is configured
// (host_interface_headers.mjs, run by cmake/browser_programs.cmake), so that
// the program and the host cannot disagree on a name, a parameter or a code.
//
// Each function has `parameters`, each a C++ parameter declaration, in order:
// a pointer or an std::int32_t passes as a wasm32 i32, a float as an f32;
// `result`, its C++ result type; `suspends: true` for the one call that may
// suspend the program until the host has its reply (binaryen's asyncify pass
// instruments the program for that call alone); `returns: false` for a call
// that never returns.
export const hostModules = {
    // Standard input, output and error and the end of the process, for the
    // operating-system layer (console_io/operating_system_wasm.cpp).
    weber_host: {
        // Delivers at most `capacity` bytes of standard input at `buffer` and
        // returns their count; 0 means the end of input or a failed read.
        read_standard_input: {
            parameters: ["char* buffer", "std::int32_t capacity"],
            result: "std::int32_t",
            suspends: true,
        },
        // Writes every byte; returns 0 or an error number of the C library's
        // <errno.h>, whose message the report shows.
        write_standard_output: {
            parameters: ["const char* bytes", "std::int32_t length"],
            result: "std::int32_t",
        },
        write_standard_error: {
            parameters: ["const char* bytes", "std::int32_t length"],
            result: "void",
        },
        // Ends the program with `status`.
        exit_process: {
            parameters: ["std::int32_t status"],
            result: "void",
            returns: false,
        },
    },
    // What the program stores, as it stores it, for the page's picture
    // (solver/problem_observation_browser.cpp): x, y and z of every point, 0
    // for a coordinate beyond the problem's dimension. Singles pass as f32
    // values, so that the host gets the stored numbers exactly.
    weber_observation: {
        // Demand point `number`, counted from 1, once its weight is stored.
        demand_point_stored: {
            parameters: ["std::int32_t number", "float x", "float y", "float z", "float weight"],
            result: "void",
        },
        start_point_stored: {
            parameters: ["float x", "float y", "float z"],
            result: "void",
        },
        // Iterations `first_iteration` (counted from 1) to first_iteration +
        // count - 1 begin from the iterates whose coordinates are x[i], y[i]
        // and z[i]: arrays of `count` singles in the program's memory, read
        // during the call. Consecutive calls of a solve continue each other.
        iterations_started: {
            parameters: [
                "std::int32_t first_iteration",
                "std::int32_t count",
                "const float* x",
                "const float* y",
                "const float* z",
            ],
            result: "void",
        },
        // The solve has ended on (x, y, z), before its report is written;
        // `ending` is one of solveEndings' codes, `cycle_length` the number of
        // distinct iterates of the cycle the iterate repeated, else 0.
        solve_ended: {
            parameters: [
                "std::int32_t iteration_count",
                "std::int32_t ending",
                "std::int32_t cycle_length",
                "float x",
                "float y",
                "float z",
            ],
            result: "void",
        },
    },
};

// How a solve ended, by its code: the code is the index of the name here, and
// the value of the enumerator of the same name of solver::SolveEnding
// (solver/solve_result.hpp), which the C++ written from this file asserts.
export const solveEndings = ["converged", "settled_cycle", "unsettled_cycle", "iteration_cap"];
