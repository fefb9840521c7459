# Expected values: the design's worked example (.3, .1, .2, 60, 60 gives
# " .1809371" and " 6.465056E-02 to .3391608" in the window) and the singles
# nearest the decimals typed, which R cannot hold: a single widened to double
# is written here by its hexadecimal digits.

test_that("the worked example gives the window's digits", {
  result <- power(.3, .1, .2, 60, 60)
  model <- c("r1", "r2", "rxz", "n1", "n2", "sd_sample", "sd_population", "power", "lower", "upper")
  expect_identical(names(power(.3, .1, .2, 60, 60, model_only = TRUE)), model)
  expect_true(all(c(model, "alpha", "sided", "design_power", "model_note") %in% names(result)))
  expect_identical(sprintf("%.7g", c(result$power, result$lower, result$upper)),
                   c("0.1809371", "0.06465056", "0.3391608"))
  # The inputs are the singles typed, not R's doubles.
  expect_identical(result$r1, 0x1.333334p-2)   # the single nearest .3
  expect_identical(result$n1, 60)
})

test_that("each number is read as its shortest decimal typed at the prompt", {
  cases <- list(
    # value as R holds it, the single it stands for (as a double)
    list(0.1, 0x1.99999ap-4),
    list(-0.25, -0.25),
    list(1e-5, 0x1.4f8b58p-17),        # typed as 0.00001
    list(123456789, 123456792),        # nine integer digits: the nearest single
    list(3.4028235e38, 0x1.fffffep127))
  for (case in cases) {
    expect_identical(power(.3, .1, .2, 60, case[[1]])$n2, case[[2]],
                     label = format(case[[1]], digits = 17))
  }
})

test_that("a number the prompt refuses is an error naming the argument and element", {
  cases <- list(
    # arguments, the message expected
    list(list(r1 = 1.5), "^r1 \"1.5\": a correlation must be above -1 and at most 1$"),
    list(list(r2 = -1), "^r2 \"-1\": a correlation"),
    list(list(n1 = c(60, 0.1 + 0.2)), "^n1\\[2\\] \"0.30000000000000004\": not a number"),
    list(list(n2 = 1.23456789), "^n2 \"1.23456789\": not a number"),   # nine digits with a point
    list(list(sd_sample = 4e38), "not a number that TARNEK's prompt accepts"),
    list(list(sd_population = c(1, 1, NA)), "^sd_population\\[3\\] is missing"),
    list(list(rxz = "0.2"), "^rxz must be a number vector"),
    list(list(colour = 1), "^colour is not an input \\(the inputs are r1, r2, rxz, n1, n2"))
  base <- list(r1 = .3, r2 = .1, rxz = .2, n1 = 60, n2 = 60)
  for (case in cases) {
    arguments <- modifyList(base, case[[1]])
    expect_error(do.call(power, arguments), case[[2]], class = "tarnek_error")
  }
})

test_that("the design's inputs change its power and leave the model's alone", {
  result <- power(.3, .5, 0, 100, 100, alpha = c(.05, .01, .05), sided = c(2, 2, 1))
  expect_identical(result$alpha, c(0x1.99999ap-5, 0x1.47ae14p-7, 0x1.99999ap-5))
  expect_identical(result$power, rep(result$power[1], 3))
  expect_true(result$design_power[2] < result$design_power[1])   # a stricter level
  expect_true(result$design_power[3] > result$design_power[1])   # one side, the right one
  expect_error(power(.3, .5, 0, 100, 100, sided = 3), "^sided \"3\"", class = "tarnek_error")
  # A word input: the design's test.
  welch <- power(.3, .5, 0, 150, 50, sdy2 = 2, test = c("pooled", "welch"))
  expect_identical(welch$test, c("pooled", "welch"))
  expect_identical(welch$power[1], welch$power[2])
  expect_false(welch$design_power[1] == welch$design_power[2])
  expect_error(power(.3, .5, 0, 150, 50, test = c("welch", "t")),
               "^test\\[2\\] \"t\": the tests are pooled and welch", class = "tarnek_error")
  expect_error(power(.3, .5, 0, 150, 50, test = 1), "^test must be text", class = "tarnek_error")
})

test_that("arguments recycle as R's do", {
  result <- power(.3, c(.1, .2, .5), .2, 60, c(60, 120, 60))
  expect_identical(nrow(result), 3L)
  expect_identical(result$power, c(power(.3, .1, .2, 60, 60)$power,
                                   power(.3, .2, .2, 60, 120)$power,
                                   power(.3, .5, .2, 60, 60)$power))
  expect_identical(nrow(power(.3, numeric(0), .2, 60, 60)), 0L)
  expect_error(power(.3, c(.1, .2), c(.1, .2, .3), 60, 60),
               "rxz has 3 elements, which does not divide|r2 has 2 elements",
               class = "tarnek_error")
})

test_that("power_table binds the results onto the data", {
  data <- data.frame(study = c("a", "b"), r1 = c(.3, .3), r2 = c(.1, .5), rxz = .2,
                     n1 = 60, n2 = c(60, 90))
  result <- power_table(data, sd_sample = .8)
  expect_identical(names(power_table(data, model_only = TRUE)), c(names(data), "power", "lower", "upper"))
  expect_identical(names(result)[seq_len(ncol(data) + 3)], c(names(data), "power", "lower", "upper"))
  expect_identical(result$study, data$study)
  expect_identical(result$power, power(.3, c(.1, .5), .2, 60, c(60, 90), sd_sample = .8)$power)
  expect_error(power_table(data.frame(r1 = .3)), "data has no column r2", class = "tarnek_error")
  expect_error(power_table(data, r1 = .3), "r1 is both a column", class = "tarnek_error")
})

test_that("inputs() lists the leading columns of every result, with the defaults they take", {
  listed <- inputs()
  result <- power(.3, .1, .2, 60, 60)
  expect_identical(names(result)[seq_len(nrow(listed))], listed$name)
  for (i in which(!is.na(listed$default))) {
    name <- listed$name[i]
    typed <- if (listed$kind[i] == "word") listed$default[i] else as.numeric(listed$default[i])
    expect_identical(result[[name]], do.call(power, c(list(.3, .1, .2, 60, 60),
                                                      setNames(list(typed), name)))[[name]])
  }
  expect_identical(listed$name[is.na(listed$default)], c("r1", "r2", "rxz", "n1", "n2"))
})

test_that("the link of a glm family still goes to stats::power", {
  expect_identical(power(1 / 3)$name, stats::power(1 / 3)$name)
  # poisson() evaluates its link in the caller's frame, where power is this package's.
  expect_identical(poisson(link = power(.5))$link, "mu^0.5")
  expect_error(power(.3, .1), "rxz")
})
