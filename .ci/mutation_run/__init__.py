"""The mutation run of .ci/mutation, a module for each of its concepts:

  tree        the files of the tree tested, and which of them are product code
  processes   the run's commands and threads, of which none outlives the run
  verdicts    what becomes of a mutant
  builds      the builds that judge mutants, and which mutants each judges
  suite       what a run of the test suite gave, from ctest's JUnit file
  workers     a worker: a copy of the tree with its build, judging a mutant
  judging     every mutant judged by the builds of its code, in turn
  reports     the full report and the figures for the documents

The mutants themselves are made by .ci/mutation_operators.py.
"""
