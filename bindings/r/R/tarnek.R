power <- function(r1, r2, rxz, n1, n2, sd_sample = 1, sd_population = 1) {
  call <- sys.call()
  given <- list(r1 = r1, r2 = r2, rxz = rxz, n1 = n1, n2 = n2,
                sd_sample = sd_sample, sd_population = sd_population)
  read <- Map(function(name, value) read_numbers(name, value, "input", call),
              names(given), given)
  rows <- recycle(read, call)
  checked(.Call(C_tarnek_power_rows, input_list(rows)), call)
}

sample_size <- function(r1, r2, rxz, sd_sample = 1, sd_population = 1, target,
                        by = c("estimate", "lower"), share1 = .5, max_n = 100000,
                        progress = interactive()) {
  call <- sys.call()
  if (missing(target)) refuse("target is needed: the power to reach", call)
  if (missing(by)) by <- by[1L]
  given <- list(r1 = r1, r2 = r2, rxz = rxz, sd_sample = sd_sample,
                sd_population = sd_population)
  read <- Map(function(name, value) read_numbers(name, value, "input", call),
              names(given), given)
  read$target <- read_numbers("target", target, "target", call)
  read$by <- read_bounds("by", by, call)
  read$share1 <- read_numbers("share1", share1, "share", call)
  read$max_n <- read_numbers("max_n", max_n, "max_n", call)
  progress <- one_flag("progress", progress, call)
  rows <- recycle(read, call)
  checked(.Call(C_tarnek_sample_size_rows, input_list(rows), rows$target, rows$by,
                rows$share1, rows$max_n, progress), call)
}

simulate <- function(r1, r2, rxz, n1, n2, sd_sample = 1, sd_population = 1,
                     reps = 10000, seed = NULL, alpha = .05, threads = NULL,
                     progress = interactive()) {
  call <- sys.call()
  given <- list(r1 = r1, r2 = r2, rxz = rxz, n1 = n1, n2 = n2,
                sd_sample = sd_sample, sd_population = sd_population)
  read <- Map(function(name, value) read_numbers(name, value, "input", call),
              names(given), given)
  reps <- one_number("reps", reps, call)
  if (!is.null(seed)) seed <- .Call(C_tarnek_typed_text, one_number("seed", seed, call))
  alpha <- one_number("alpha", alpha, call)
  if (!is.null(threads)) threads <- one_number("threads", threads, call)
  progress <- one_flag("progress", progress, call)
  rows <- recycle(read, call)
  checked(.Call(C_tarnek_simulation_rows, input_list(rows), reps, seed, alpha, threads,
                progress), call)
}

power_table <- function(data, ...) {
  call <- sys.call()
  if (!is.data.frame(data)) refuse("data must be a data frame of inputs", call)
  fixed <- list(...)
  unknown <- setdiff(names(fixed), input_names)
  if (length(fixed) > 0L && (is.null(names(fixed)) || any(names(fixed) == "")))
    refuse("the inputs after data must be named (sd_sample = .8)", call)
  if (length(unknown) > 0L)
    refuse(sprintf("%s is not an input (the inputs are %s)", unknown[1],
                   paste(input_names, collapse = ", ")), call)
  twice <- intersect(names(fixed), names(data))
  if (length(twice) > 0L)
    refuse(sprintf("%s is both a column of data and an argument", twice[1]), call)
  defaults <- list(sd_sample = 1, sd_population = 1)
  read <- list()
  for (name in input_names) {
    value <- if (name %in% names(data)) data[[name]]
             else if (name %in% names(fixed)) fixed[[name]]
             else if (name %in% names(defaults)) defaults[[name]]
             else refuse(sprintf("data has no column %s (nor is %s given)", name, name), call)
    read[[name]] <- read_numbers(name, value, "input", call)
  }
  for (name in names(read))
    if (!(name %in% names(data))) read[[name]] <- rep_len(read[[name]], nrow(data))
  result <- checked(.Call(C_tarnek_power_rows, input_list(read)), call)
  for (name in setdiff(names(result), input_names)) data[[name]] <- result[[name]]
  data
}
