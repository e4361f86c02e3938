# The demand points and the solution of the worked example; worked_example.sh
# sets points (the x,y,weight file), output (the PNG), solution_x, solution_y
# and iterations (as planar_solver printed them).
set terminal pngcairo size 800,800 font "DejaVu Sans,13"
set output output
set datafile separator ","
set size square
set xrange [0:10]
set yrange [0:10]
set xtics 1
set ytics 1
set grid lc rgb "#dddddd"
set xlabel "x"
set ylabel "y"
set key outside below center Left reverse
set bmargin 7
set title "Six demand points, disc area in proportion to the weight,\nand the solution of planar\\_solver from the start (0, 0)"

# A disc's point size is its diameter: the square root of the weight makes
# its area grow with the weight.
disc(weight) = 0.9 * sqrt(weight)

plot points using (solution_x):(solution_y):($1 - solution_x):($2 - solution_y) \
         with vectors nohead lc rgb "#999999" dt 2 notitle, \
     points using 1:2:(disc($3)) with points pt 7 ps variable lc rgb "#4477aa" \
         title "demand point, labelled with its weight", \
     points using 1:2:(sprintf("%g", $3)) with labels left offset 2.2, 0 notitle, \
     "+" using (solution_x):(solution_y) every ::0::0 with points pt 2 ps 3 lw 3 \
         lc rgb "#cc3311" \
         title sprintf("solution (%.8f, %.8f) after %d iterations", solution_x, solution_y, iterations)
