# Expected values: the planner's documented answer (tarnek-plan n --r1 .3
# --r2 .5 --rxz 0 --target .8 --by lower: N = 816, n1 = n2 = 408, power
# .9231335, interval .8003511 to .9902999; at N = 815 .9228079 and .7998627;
# the lower bound falls on the way, first at N = 6).

test_that("the smallest N by the lower bound is the planner's", {
  result <- sample_size(.3, .5, 0, target = .8, by = "lower", progress = FALSE)
  expect_identical(result$n, 816)
  expect_identical(c(result$n1, result$n2), c(408, 408))
  expect_identical(sprintf("%.7g", c(result$power, result$lower, result$upper,
                                     result$power_before, result$lower_before)),
                   c("0.9231335", "0.8003511", "0.9902999", "0.9228079", "0.7998627"))
  expect_identical(result$by, "lower")
  expect_identical(result$monotone, FALSE)
})

test_that("targets, bounds and shares are vectorised and an unreached target is NA", {
  result <- sample_size(.3, .5, 0, target = c(.8, .8, .9999), by = c("lower", "estimate", "estimate"),
                        max_n = 1000, progress = FALSE)
  expect_identical(result$by, c("lower", "estimate", "estimate"))
  expect_identical(result$n[1], 816)
  expect_true(result$n[2] < 816)
  expect_true(is.na(result$n[3]) && is.na(result$power[3]) && is.na(result$monotone[3]))
  expect_type(result$monotone, "logical")
  # The groups follow the share, computed exactly from its decimal.
  shared <- sample_size(.3, .5, 0, target = .8, share1 = .3, progress = FALSE)
  expect_identical(shared$n1, floor(.3 * shared$n + .5))
  expect_identical(shared$n1 + shared$n2, shared$n)
})

test_that("bad settings are errors naming them", {
  expect_error(sample_size(.3, .5, 0, target = 1.2), "^target \"1.2\": a target power",
               class = "tarnek_error")
  expect_error(sample_size(.3, .5, 0, target = .8, by = c("lower", "upper")),
               "^by\\[2\\] \"upper\"", class = "tarnek_error")
  expect_error(sample_size(.3, .5, 0, target = .8, share1 = 1), "^share1 \"1\": a share",
               class = "tarnek_error")
  expect_error(sample_size(.3, .5, 0, target = .8, max_n = 3), "^max_n \"3\"",
               class = "tarnek_error")
  expect_error(sample_size(.3, .5, 0), "target is needed", class = "tarnek_error")
})
