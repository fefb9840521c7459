# Reading and recycling the arguments of the exported functions. Each number
# is read by the compiled core as the window reads a typed answer; a refusal
# becomes an error of the caller's call, of class "tarnek_error".

# The model's inputs in the planner's order.
input_names <- c("r1", "r2", "rxz", "n1", "n2", "sd_sample", "sd_population")

refuse <- function(message, call) {
  stop(structure(class = c("tarnek_error", "error", "condition"),
                 list(message = message, call = call)))
}

checked <- function(result, call) {
  if (inherits(result, "tarnek_refusal")) refuse(unclass(result), call)
  result
}

# The singles an argument's elements stand for (a share: the doubles as given).
read_numbers <- function(name, value, kind, call) {
  if (!is.numeric(value) || is.object(value))
    refuse(sprintf("%s must be a number vector, not %s", name, class(value)[1]), call)
  checked(.Call(C_tarnek_read_argument, name, kind, as.double(value)), call)
}

read_bounds <- function(name, value, call) {
  if (!is.character(value))
    refuse(sprintf("%s must be a character vector, not %s", name, class(value)[1]), call)
  checked(.Call(C_tarnek_read_bound, name, value), call)
}

# R's recycling: every argument is repeated to the longest length, which each
# length must divide; any argument of length 0 gives no rows.
recycle <- function(arguments, call) {
  lengths <- vapply(arguments, length, 1L)
  if (length(lengths) == 0L) return(arguments)
  rows <- if (any(lengths == 0L)) 0L else max(lengths)
  for (name in names(arguments)) {
    if (rows > 0L && rows %% lengths[[name]] != 0L)
      refuse(sprintf("%s has %d elements, which does not divide the %d rows of the longest argument",
                     name, lengths[[name]], rows), call)
    arguments[[name]] <- rep_len(arguments[[name]], rows)
  }
  arguments
}

# A single setting: one number, written as the planner's option would read it.
one_number <- function(name, value, call) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value))
    refuse(sprintf("%s must be a single number", name), call)
  as.double(value)
}

one_flag <- function(name, value, call) {
  if (!is.logical(value) || length(value) != 1L || is.na(value))
    refuse(sprintf("%s must be TRUE or FALSE", name), call)
  value
}

# The seven inputs' columns for the compiled verbs, in the planner's order;
# those not in `values` (the group sizes of a sample size question) are NULL.
input_list <- function(values) {
  lapply(input_names, function(name) values[[name]])
}
