# The packages that cpack makes from the installed tree.
