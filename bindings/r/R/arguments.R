# Reading and recycling the arguments of the exported functions. Each number
# is read by the compiled core as the window reads a typed answer; a refusal
# becomes an error of the caller's call, of class "tarnek_error".

# The planner's inputs in its order, with their defaults (NA: none): the
# model's seven, then those of the design alone.
planner_inputs <- function() .Call(C_tarnek_inputs)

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

# The values the planner holds for a word input's elements ("welch").
read_words <- function(name, value, call) {
  if (!is.character(value) && !is.factor(value))
    refuse(sprintf("%s must be text, not %s", name, class(value)[1]), call)
  value <- as.character(value)
  if (anyNA(value)) refuse(sprintf("%s[%d] is missing (NA)", name, which(is.na(value))[1]), call)
  checked(.Call(C_tarnek_read_words, name, value), call)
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

# Every input of the planner read: those given as formals, those given by
# name in `more` (the design's further inputs), the rest at their defaults;
# `left_out` (the group sizes of a sample size question) are not read.
read_inputs <- function(given, more, call, left_out = character(),
                        missing_text = "%s is needed") {
  inputs <- planner_inputs()
  if (length(more) > 0L && (is.null(names(more)) || any(names(more) == "")))
    refuse("the further inputs must be named (sided = 1)", call)
  unknown <- setdiff(names(more), inputs$name)
  if (length(unknown) > 0L)
    refuse(sprintf("%s is not an input (the inputs are %s)", unknown[1],
                   paste(inputs$name, collapse = ", ")), call)
  values <- c(given, more)
  read <- list()
  for (i in seq_along(inputs$name)) {
    name <- inputs$name[i]
    if (name %in% left_out) next
    if (!(name %in% names(values)) && is.na(inputs$default[[i]]))
      refuse(gsub("%s", name, missing_text, fixed = TRUE), call)
    value <- if (name %in% names(values)) values[[name]] else inputs$default[[i]]
    read[[name]] <- if (inputs$word[i]) read_words(name, value, call)
                    else read_numbers(name, value, "input", call)
  }
  read
}

# What every compiled verb is told besides its rows.
call_settings <- function(model_only, threads, progress, call) {
  list(model_only = one_flag("model_only", model_only, call),
       threads = if (is.null(threads)) NULL else one_number("threads", threads, call),
       progress = one_flag("progress", progress, call))
}

# The input columns for the compiled verbs, in the planner's order; those not
# in `values` (the group sizes of a sample size question) are NULL.
input_list <- function(values) {
  lapply(planner_inputs()$name, function(name) values[[name]])
}
