power <- function(r1, r2, rxz, n1, n2, sd_sample = 1, sd_population = 1, ...,
                  model_only = FALSE, threads = NULL, progress = interactive()) {
  call <- sys.call()
  # Attaching the package masks stats::power, the link of a glm family
  # (poisson(link = power(.5))); a call with one argument or none is that.
  if (nargs() <= 1L) {
    call[[1L]] <- quote(stats::power)
    return(eval(call, parent.frame()))
  }
  given <- list(r1 = r1, r2 = r2, rxz = rxz, n1 = n1, n2 = n2,
                sd_sample = sd_sample, sd_population = sd_population)
  settings <- call_settings(model_only, threads, progress, call)
  rows <- recycle(read_inputs(given, list(...), call), call)
  checked(.Call(C_tarnek_power_rows, input_list(rows), settings), call)
}

sample_size <- function(r1, r2, rxz, sd_sample = 1, sd_population = 1, target,
                        by = c("design", "estimate", "lower"), share1 = .5, max_n = 100000,
                        ..., model_only = FALSE, threads = NULL, progress = interactive()) {
  call <- sys.call()
  if (missing(target)) refuse("target is needed: the power to reach", call)
  if (missing(by)) by <- .Call(C_tarnek_default_bound)
  given <- list(r1 = r1, r2 = r2, rxz = rxz, sd_sample = sd_sample,
                sd_population = sd_population)
  settings <- call_settings(model_only, threads, progress, call)
  read <- read_inputs(given, list(...), call, left_out = c("n1", "n2"))
  read$target <- read_numbers("target", target, "target", call)
  read$by <- read_bounds("by", by, call)
  read$share1 <- read_numbers("share1", share1, "share", call)
  read$max_n <- read_numbers("max_n", max_n, "max_n", call)
  rows <- recycle(read, call)
  checked(.Call(C_tarnek_sample_size_rows, input_list(rows), rows$target, rows$by,
                rows$share1, rows$max_n, settings), call)
}

simulate <- function(r1, r2, rxz, n1, n2, sd_sample = 1, sd_population = 1,
                     reps = 10000, seed = NULL, alpha = .05, ..., model_only = FALSE,
                     threads = NULL, progress = interactive()) {
  call <- sys.call()
  # Attaching the package masks stats::simulate; a fitted model still goes there.
  if (!missing(r1) && is.object(r1)) {
    call[[1L]] <- quote(stats::simulate)
    return(eval(call, parent.frame()))
  }
  given <- list(r1 = r1, r2 = r2, rxz = rxz, n1 = n1, n2 = n2,
                sd_sample = sd_sample, sd_population = sd_population, alpha = alpha)
  settings <- call_settings(model_only, threads, progress, call)
  read <- read_inputs(given, list(...), call)
  reps <- one_number("reps", reps, call)
  if (!is.null(seed)) seed <- .Call(C_tarnek_typed_text, one_number("seed", seed, call))
  rows <- recycle(read, call)
  checked(.Call(C_tarnek_simulation_rows, input_list(rows), reps, seed, settings), call)
}

power_table <- function(data, ..., model_only = FALSE, threads = NULL,
                        progress = interactive()) {
  call <- sys.call()
  if (!is.data.frame(data)) refuse("data must be a data frame of inputs", call)
  fixed <- list(...)
  if (length(fixed) > 0L && (is.null(names(fixed)) || any(names(fixed) == "")))
    refuse("the inputs after data must be named (sd_sample = .8)", call)
  inputs <- planner_inputs()$name
  twice <- intersect(names(fixed), names(data))
  if (length(twice) > 0L)
    refuse(sprintf("%s is both a column of data and an argument", twice[1]), call)
  settings <- call_settings(model_only, threads, progress, call)
  columns <- as.list(data)[intersect(names(data), inputs)]
  read <- read_inputs(columns, fixed, call,
                      missing_text = "data has no column %s (nor is %s given)")
  for (name in names(read))
    if (!(name %in% names(data))) read[[name]] <- rep_len(read[[name]], nrow(data))
  result <- checked(.Call(C_tarnek_power_rows, input_list(read), settings), call)
  for (name in setdiff(names(result), inputs)) data[[name]] <- result[[name]]
  data
}

inputs <- function() {
  planned <- planner_inputs()
  default_text <- function(default) {
    if (is.character(default)) default
    else if (is.na(default)) NA_character_
    else .Call(C_tarnek_typed_text, default)
  }
  data.frame(name = planned$name, kind = ifelse(planned$word, "word", "number"),
             default = vapply(planned$default, default_text, ""), stringsAsFactors = FALSE)
}
