library(testthat)
library(tarnek)

test_check("tarnek")
