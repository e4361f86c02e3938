#!/usr/bin/env python3
"""How far the printed solutions of planar_solver and spatial_solver lie from
the true Weber point.

Generates random problems, runs the installed programs on each (found on PATH,
or in the directory given with --bin-dir), reads the solution line they print,
and compares it with the minimiser of the weighted sum of distances found here
independently in double precision. Prints the distribution of the distances,
absolute and relative to the diameter of the demand points.

Standard library only. Run with --help for the options; the defaults are the
problems that the user's guide quotes.
"""

import argparse
import math
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys

# The programs' names and the coordinates of their points, from their one
# home in the source tree, solver/programs.txt.
sys.dont_write_bytecode = True  # no Python caches in the tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", ".ci"))
from solver_programs import PROGRAM_COORDINATES, PROGRAM_NAMES  # noqa: E402


def single(value):
    """The single-precision value nearest to `value`, as a float."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


# --- Geometry on tuples of coordinates ------------------------------------


def difference(a, b):
    return tuple(x - y for x, y in zip(a, b))


def norm(v):
    return math.sqrt(sum(x * x for x in v))


def distance(a, b):
    return norm(difference(a, b))


def diameter(points):
    return max(distance(a, b) for a in points for b in points)


def pull_towards_others(points, weights, j):
    """The sum over the other points of weight times the unit vector from a_j
    towards them: minus the gradient, at a_j, of the sum without point j.
    Points that coincide with a_j pull nowhere and are counted with a_j."""
    dimension = len(points[j])
    pull = [0.0] * dimension
    for i, (a, w) in enumerate(zip(points, weights)):
        d = distance(a, points[j])
        if i != j and d > 0.0:
            for k in range(dimension):
                pull[k] += w * (a[k] - points[j][k]) / d
    return pull


def weight_at(points, weights, x):
    return math.fsum(w for a, w in zip(points, weights) if a == x)


def optimal_demand_point(points, weights):
    """The demand point that is the minimiser, if one is: a_j is optimal
    exactly when the pull of the other points does not exceed the weight
    standing at a_j (for positive weights)."""
    for j, a in enumerate(points):
        if norm(pull_towards_others(points, weights, j)) <= weight_at(points, weights, a):
            return a
    return None


def gradient_and_hessian(points, weights, x):
    """Gradient and Hessian of the weighted sum of distances at a point x that
    is on no demand point."""
    dimension = len(x)
    gradient = [0.0] * dimension
    hessian = [[0.0] * dimension for _ in range(dimension)]
    for a, w in zip(points, weights):
        v = difference(x, a)
        d = norm(v)
        for k in range(dimension):
            gradient[k] += w * v[k] / d
            for m in range(dimension):
                identity = 1.0 if k == m else 0.0
                hessian[k][m] += w * (identity - v[k] * v[m] / (d * d)) / d
    return gradient, hessian


def solve_linear(matrix, right_side):
    """Gaussian elimination with partial pivoting for a small system."""
    n = len(right_side)
    rows = [list(matrix[i]) + [right_side[i]] for i in range(n)]
    for column in range(n):
        pivot = max(range(column, n), key=lambda r: abs(rows[r][column]))
        rows[column], rows[pivot] = rows[pivot], rows[column]
        for r in range(column + 1, n):
            factor = rows[r][column] / rows[column][column]
            for c in range(column, n + 1):
                rows[r][c] -= factor * rows[column][c]
    solution = [0.0] * n
    for r in reversed(range(n)):
        known = sum(rows[r][c] * solution[c] for c in range(r + 1, n))
        solution[r] = (rows[r][n] - known) / rows[r][r]
    return solution


def smallest_eigenvalue(symmetric):
    """Smallest eigenvalue of a symmetric 2x2 or 3x3 matrix (Jacobi rotations)."""
    a = [list(row) for row in symmetric]
    n = len(a)
    for _ in range(100):
        off = max((abs(a[p][q]), p, q) for p in range(n) for q in range(p + 1, n))
        size, p, q = off
        if size < 1e-300:
            break
        theta = 0.5 * math.atan2(2.0 * a[p][q], a[q][q] - a[p][p])
        c, s = math.cos(theta), math.sin(theta)
        for k in range(n):
            akp, akq = a[k][p], a[k][q]
            a[k][p], a[k][q] = c * akp - s * akq, s * akp + c * akq
        for k in range(n):
            apk, aqk = a[p][k], a[q][k]
            a[p][k], a[q][k] = c * apk - s * aqk, s * apk + c * aqk
    return min(a[k][k] for k in range(n))


def weiszfeld_step(points, weights, x):
    """One Weiszfeld step in double precision. On a demand point the plain step
    divides by zero; there the step of Vardi and Zhang is taken instead, which
    stays put when that point is optimal and otherwise moves off it."""
    dimension = len(x)
    total = 0.0
    mean = [0.0] * dimension
    for a, w in zip(points, weights):
        d = distance(x, a)
        if d > 0.0:
            total += w / d
            for k in range(dimension):
                mean[k] += w * a[k] / d
    mean = [m / total for m in mean]
    weight_here = weight_at(points, weights, x)
    if weight_here == 0.0:
        return tuple(mean)
    pull = [total * (m - c) for m, c in zip(mean, x)]
    share = min(1.0, weight_here / norm(pull)) if norm(pull) > 0.0 else 1.0
    return tuple((1.0 - share) * m + share * c for m, c in zip(mean, x))


def weber_point(points, weights):
    """The minimiser of the weighted sum of distances (positive weights), an
    estimate of how far it may lie from the exact one, and whether it is one
    of the demand points.

    A demand point that passes the optimality test is the answer, exactly.
    Otherwise the minimiser lies on no demand point, where the sum is smooth
    and strictly convex (unless all points are on one line): Weiszfeld steps
    from the weighted centroid until the step is below 1e-9 of the diameter,
    then Newton steps, each halved until it lowers the gradient's length, for
    as long as one does. The error estimate is the gradient's length over the
    Hessian's smallest eigenvalue at the end."""
    at_point = optimal_demand_point(points, weights)
    if at_point is not None:
        return at_point, 0.0, True
    scale = diameter(points)
    total_weight = math.fsum(weights)
    x = tuple(
        math.fsum(w * a[k] for a, w in zip(points, weights)) / total_weight
        for k in range(len(points[0]))
    )
    for _ in range(20000):
        nxt = weiszfeld_step(points, weights, x)
        step = distance(nxt, x)
        x = nxt
        if step <= 1e-9 * scale:
            break
    gradient, hessian = gradient_and_hessian(points, weights, x)
    while True:
        newton = solve_linear(hessian, [-g for g in gradient])
        improved = None
        for halvings in range(40):
            factor = 0.5**halvings
            candidate = tuple(c + factor * s for c, s in zip(x, newton))
            if weight_at(points, weights, candidate) > 0.0:
                continue
            g2, h2 = gradient_and_hessian(points, weights, candidate)
            if norm(g2) < norm(gradient):
                improved = candidate, g2, h2
                break
        if improved is None:
            break
        x, gradient, hessian = improved
    return x, norm(gradient) / smallest_eigenvalue(hessian), False


# --- Checks of the reference on problems whose answer is known -------------


def balanced_problem(rng, dimension):
    """A problem built around a chosen optimum x: points in random directions
    u_i and at random distances from x, with random weights, and a last point
    in the direction that balances the others' pull, with a weight equal to
    that pull's length. The gradient at x is then zero, so x is the optimum."""
    optimum = tuple(rng.uniform(-20.0, 20.0) for _ in range(dimension))
    points, weights = [], []
    pull = [0.0] * dimension
    for _ in range(rng.randint(2, 6)):
        direction = [rng.gauss(0.0, 1.0) for _ in range(dimension)]
        length = norm(direction)
        unit = [c / length for c in direction]
        weight = rng.uniform(0.5, 10.0)
        reach = rng.uniform(1.0, 30.0)
        points.append(tuple(x + reach * u for x, u in zip(optimum, unit)))
        weights.append(weight)
        pull = [p + weight * u for p, u in zip(pull, unit)]
    balance = norm(pull)
    reach = rng.uniform(1.0, 30.0)
    points.append(tuple(x - reach * p / balance for x, p in zip(optimum, pull)))
    weights.append(balance)
    return points, weights, optimum


def check_reference():
    """Problems with a known minimiser; returns the largest error found."""
    third = 1.0 / math.sqrt(3.0)
    cases = [
        # Equal weights on a triangle with all angles below 120 degrees: the
        # Fermat point, where the three directions meet at 120 degrees.
        ([(0.0, 0.0), (4.0, 0.0), (2.0, 3.0)], [1.0, 1.0, 1.0], (2.0, 2.0 * third)),
        ([(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)], [1.0, 1.0, 1.0],
         ((3.0 - math.sqrt(3.0)) / 6.0, (3.0 - math.sqrt(3.0)) / 6.0)),
        # An angle of 120 degrees or more: the vertex itself.
        ([(0.0, 0.0), (10.0, 0.0), (-5.0, 1.0)], [1.0, 1.0, 1.0], (0.0, 0.0)),
        # A weight at least the sum of the others: that point.
        ([(10.0, 20.0), (30.0, 5.0), (15.0, 40.0), (50.0, 50.0)], [3.0, 1.0, 2.0, 1.0],
         (10.0, 20.0)),
        # Symmetric sets: the centre.
        ([(-3.0, -2.0), (3.0, -2.0), (3.0, 2.0), (-3.0, 2.0)], [2.0, 2.0, 2.0, 2.0], (0.0, 0.0)),
        ([(1.0, 1.0, 1.0), (1.0, -1.0, -1.0), (-1.0, 1.0, -1.0), (-1.0, -1.0, 1.0)],
         [1.0, 1.0, 1.0, 1.0], (0.0, 0.0, 0.0)),
        ([(5.0, 0.0, 0.0), (-5.0, 0.0, 0.0), (0.0, 5.0, 0.0), (0.0, -5.0, 0.0),
          (0.0, 0.0, 5.0), (0.0, 0.0, -5.0)], [1.0] * 6, (0.0, 0.0, 0.0)),
        # Three equal weights at the corners of an equilateral triangle and a
        # fourth at its centre, which is then optimal.
        ([(0.0, 0.0), (2.0, 0.0), (1.0, math.sqrt(3.0)), (1.0, third)], [1.0, 1.0, 1.0, 0.5],
         (1.0, third)),
    ]
    cases += [balanced_problem(random.Random(seed), dimension)
              for seed in range(20) for dimension in (2, 3)]
    worst = 0.0
    for points, weights, known in cases:
        found, _, _ = weber_point(points, weights)
        error = distance(found, known)
        worst = max(worst, error)
        if error > 1e-12:
            sys.exit(f"reference check failed: {points} {weights}: {found}, expected {known}")
    return worst


# --- The programs ----------------------------------------------------------

# The programs refuse a larger number of points and read the next line as the
# number, so a larger problem would be solved misaligned.
MOST_POINTS_TAKEN = 100


def find_programs(bin_dir):
    """The path of each program, in `bin_dir` or else on the PATH; exits with
    a message that names the missing ones."""
    if bin_dir:
        paths = [os.path.join(bin_dir, name) for name in PROGRAM_NAMES]
        found = [path if os.path.isfile(path) and os.access(path, os.X_OK) else None
                 for path in paths]
        where = f"in {bin_dir}"
        advice = "give the directory that holds them (in the source tree, after a build: build)"
    else:
        found = [shutil.which(name) for name in PROGRAM_NAMES]
        where = "on the PATH"
        advice = ("install them, or give the directory that holds them with --bin-dir "
                  "(in the source tree, after a build: --bin-dir build)")
    missing = [name for name, path in zip(PROGRAM_NAMES, found) if path is None]
    if missing:
        sys.exit(f"accuracy_study.py: no {' and no '.join(missing)} {where}: {advice}")
    return found


def program_input(points, weights, start, dimension):
    """The lines typed into the program: the count, every coordinate and
    weight, the start point and the final Enter."""
    lines = [str(len(points))]
    for a, w in zip(points, weights):
        lines += list(a) + [w]
    if dimension == 2:
        lines += list(start)
    else:
        lines.append(" ".join(start))
    lines.append("")
    return "\n".join(lines) + "\n"


def run_program(program, typed):
    result = subprocess.run([program], input=typed.encode(), capture_output=True, check=False)
    if result.returncode != 0 or result.stderr:
        sys.exit(f"{program} failed: status {result.returncode}, {result.stderr!r}")
    lines = result.stdout.decode().replace("\r", "").split("\n")
    ending = next(line for line in lines if line.startswith(" Problem "))
    heading = next(i for i, line in enumerate(lines) if line.startswith(" Solution "))
    fields = lines[heading + 1].split(",")
    return ending, tuple(float(field) for field in fields)


def random_problem(rng, dimension, most_points):
    """Between 3 and `most_points` points with coordinates uniform in
    [-50, 50] typed with 3 decimals and weights uniform in [0.5, 10] typed with
    2 decimals; the start point is the unweighted centroid typed with 4."""
    count = rng.randint(3, most_points)
    typed_points = [
        tuple(f"{rng.uniform(-50.0, 50.0):.3f}" for _ in range(dimension)) for _ in range(count)
    ]
    typed_weights = [f"{rng.uniform(0.5, 10.0):.2f}" for _ in range(count)]
    typed_start = tuple(
        f"{statistics.fmean(float(a[k]) for a in typed_points):.4f}" for k in range(dimension)
    )
    return typed_points, typed_weights, typed_start


def percentile(sorted_values, fraction):
    """The value below which `fraction` of the values lie (nearest rank)."""
    rank = max(1, math.ceil(fraction * len(sorted_values)))
    return sorted_values[rank - 1]


class Outcome:
    """What one problem gave: how the run ended, its iteration count, whether
    the optimum is a demand point, the distance of the printed solution from
    the optimum (absolute and over the diameter), and the uncertainty of the
    reference optimum."""

    def __init__(self, ending, iterations, on_demand_point, absolute, relative, uncertainty):
        self.ending = ending
        self.iterations = iterations
        self.on_demand_point = on_demand_point
        self.absolute = absolute
        self.relative = relative
        self.uncertainty = uncertainty


def solve_one(program, dimension, most_points, rng):
    typed_points, typed_weights, typed_start = random_problem(rng, dimension, most_points)
    # The problem the program solves: the typed text rounded to single.
    points = [tuple(single(float(c)) for c in a) for a in typed_points]
    weights = [single(float(w)) for w in typed_weights]
    ending_line, printed = run_program(
        program, program_input(typed_points, typed_weights, typed_start, dimension))
    words = ending_line.split()
    ending = "did not converge" if "not" in words else "converged"
    optimum, uncertainty, on_demand_point = weber_point(points, weights)
    d = distance(printed, optimum)
    return Outcome(ending, int(words[-2]), on_demand_point, d, d / diameter(points), uncertainty)


def distance_rows(label, outcomes):
    """Median, 90th percentile and maximum of both distances."""
    if not outcomes:
        return
    print(f"  {label} ({len(outcomes)} problems):")
    for kind in ("absolute", "relative"):
        ordered = sorted(getattr(o, kind) for o in outcomes)
        print(f"    {kind:10s} {statistics.median(ordered):10.2e} "
              f"{percentile(ordered, 0.9):10.2e} {ordered[-1]:10.2e}")


def report(name, outcomes):
    print(f"{name}:")
    for ending in sorted({o.ending for o in outcomes}):
        counts = sorted(o.iterations for o in outcomes if o.ending == ending)
        print(f"  {len(counts)} {ending}, iterations: median {statistics.median(counts):g}, "
              f"largest {counts[-1]}")
    worst = max(o.uncertainty for o in outcomes)
    print(f"  largest uncertainty of the reference optimum: {worst:.1e}")
    print("  distance of the printed solution from the optimum:")
    print("                   median   90th pct    maximum")
    distance_rows("all", outcomes)
    distance_rows("optimum on a demand point", [o for o in outcomes if o.on_demand_point])
    distance_rows("optimum between the points", [o for o in outcomes if not o.on_demand_point])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin-dir", help="where the programs are (default: PATH)")
    parser.add_argument("--problems", type=int, default=300,
                        help="random problems per program (default 300)")
    parser.add_argument("--most-points", type=int, default=50,
                        help="most demand points in a problem, 3 to 100 (default 50)")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    options = parser.parse_args()
    if options.problems < 1:
        parser.error("--problems must be at least 1")
    if not 3 <= options.most_points <= MOST_POINTS_TAKEN:
        parser.error(f"--most-points must lie between 3 and {MOST_POINTS_TAKEN}")
    programs = find_programs(options.bin_dir)

    print(f"reference checked on known problems: largest error {check_reference():.1e}")
    rng = random.Random(options.seed)
    for (name, dimension), program in zip(PROGRAM_COORDINATES.items(), programs):
        report(name, [solve_one(program, dimension, options.most_points, rng)
                      for _ in range(options.problems)])


if __name__ == "__main__":
    main()
