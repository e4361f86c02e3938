# Where `cmake --install` puts the programs, their manual pages and documents.
