# Expected values: the planner's documented run (tarnek-plan simulate --r1 .3
# --r2 .5 --rxz 0 --n1 328 --n2 328 --seed 1: simulated .8003, interval
# .7923499 to .8080195, beside the model's .7957121).

test_that("a seeded simulation gives the planner's counts", {
  result <- simulate(.3, .5, 0, 328, 328, seed = 1, progress = FALSE)
  expect_identical(sprintf("%.7g", c(result$power, result$sim_power, result$sim_lower,
                                     result$sim_upper)),
                   c("0.7957121", "0.8003", "0.7923499", "0.8080195"))
  expect_identical(c(result$reps, result$seed), c(10000, 1))
})

test_that("the counts depend on the seed only, not on the threads", {
  one <- simulate(.2, .4, .3, c(150, 60), 50, reps = 2000, seed = 7, threads = 1, progress = FALSE)
  two <- simulate(.2, .4, .3, c(150, 60), 50, reps = 2000, seed = 7, threads = 2, progress = FALSE)
  expect_identical(one, two)
  chosen <- simulate(.2, .4, .3, 150, 50, reps = 100, progress = FALSE)
  expect_true(chosen$seed >= 0 && chosen$seed < 1e9)
})

test_that("designs that cannot be simulated are errors naming the row", {
  expect_error(simulate(.3, .5, 0, c(328, 2.5), 328, reps = 10, seed = 1),
               "^row 2: n1", class = "tarnek_error")
  expect_error(simulate(.3, .5, 0, 328, 328, sd_sample = 1.2, reps = 10, seed = 1),
               "range enhancement", class = "tarnek_error")
  expect_error(simulate(.3, .5, 0, 328, 328, reps = 0), "^reps \"0\"", class = "tarnek_error")
  expect_error(simulate(.3, .5, 0, 328, 328, alpha = 1), "^alpha \"1\"", class = "tarnek_error")
  expect_error(simulate(.3, .5, 0, 328, 328, seed = -1), "^seed \"-1\"", class = "tarnek_error")
})

test_that("a fitted model still goes to stats::simulate", {
  fit <- lm(dist ~ speed, data = cars)
  expect_identical(simulate(fit, nsim = 2, seed = 3), stats::simulate(fit, nsim = 2, seed = 3))
})

test_that("Ctrl+C stops a long simulation at once", {
  skip_if_not_installed("processx")
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf("suppressPackageStartupMessages(library(tarnek, lib.loc = %s))",
            paste(deparse(.libPaths()), collapse = "")),
    "cat('started\\n')",
    "tryCatch(simulate(.3, .5, 0, 5000, 5000, reps = 1e9, seed = 1, threads = 1),",
    "         interrupt = function(e) cat('interrupted\\n'))",
    "cat('ended\\n')"),
    script)
  child <- processx::process$new(file.path(R.home("bin"), "Rscript"), script,
                                 stdout = "|", stderr = "2>&1")
  on.exit(child$kill(), add = TRUE)
  output <- character()
  while (!any(output == "started") && child$is_alive()) {
    child$poll_io(1000)
    output <- c(output, child$read_output_lines())
  }
  expect_true("started" %in% output)
  Sys.sleep(.5)
  child$interrupt()
  # The work would take hours; it ends at the interrupt.
  child$wait(60000)
  output <- c(output, child$read_all_output_lines())
  expect_false(child$is_alive())
  expect_identical(tail(output, 2), c("interrupted", "ended"))
})
