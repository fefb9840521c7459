\name{power}
\alias{power}
\title{The Model's Estimated Power and Its 95\% Interval}
\description{
  The estimated power of the moderated multiple regression
  \eqn{Y \sim X + Z + XZ} to detect a two-group moderator \eqn{Z}, with its
  95\% interval, as TARNEK's window shows it, beside the exact power of the
  design the model stands for, as \code{tarnek-plan power} writes them.
}
\usage{
power(r1, r2, rxz, n1, n2, sd_sample = 1, sd_population = 1, ...,
      model_only = FALSE, threads = NULL, progress = interactive())
}
\arguments{
  \item{r1, r2}{the correlation of X and Y in group 1 and in group 2.}
  \item{rxz}{the correlation of X and Z in the complete sample.}
  \item{n1, n2}{the sizes of the two groups.}
  \item{sd_sample, sd_population}{the standard deviation of X in the sample
    and in the population.}
  \item{...}{the design's further inputs, by name, each recycled like the
    others: \code{alpha} (the level of the design's test, default .05),
    \code{sided} (2: two-sided, the default; 1: one-sided in the direction of
    the slopes' difference), \code{sdy1, sdy2} (the SD of Y within each
    group, default 1), \code{rel_x, rel_y} (the within-group reliabilities,
    default 1) and \code{test} (\code{"pooled"}, the default, or
    \code{"welch"}); \code{\link{inputs}()} lists every input with
    its default.}
  \item{model_only}{\code{TRUE}: the model's columns alone (the seven inputs
    and \code{power, lower, upper}), as \code{--model-only}: much faster for
    large tables, since the design's exact power is not computed.}
  \item{threads}{the worker threads; \code{NULL}: every processor the R
    process may use.}
  \item{progress}{show a progress bar on the console while a long table is
    computed (the design's exact power takes a moment per row; Ctrl+C stops
    it).}
}
\details{
  Each argument is a number vector; the arguments are recycled to the
  longest length, which each length must divide, and a zero-length argument
  gives no rows. Each number is read as the window reads a typed answer (see
  \link{tarnek-package}); a correlation must be above -1 and at most 1.

  Attached, the package masks \code{stats::power}, the power link of a
  \code{glm} family; a call with one argument or none is handed to it, so
  \code{poisson(link = power(.5))} still works.
}
\value{
  A data frame with one row per element of the recycled arguments and the
  columns of \code{tarnek-plan power --format csv}: the inputs (\code{r1,
  r2, rxz, n1, n2, sd_sample, sd_population}, then the design's own; the
  singles they stand for, as doubles, and the test by name), \code{power,
  lower, upper} (the model), \code{design_power} (the design's exact power),
  the test's real \code{size}, the \code{slope_difference} and Cohen's
  \code{f2} where the planner reports them, \code{model_note} (where
  the model is not to be trusted at that design, in words; empty when
  nothing is flagged) and \code{design_note} (why the design is undefined,
  when \code{design_power} is \code{NA}).
}
\seealso{\code{\link{power_table}}, \code{\link{sample_size}}, \code{\link{simulate}}}
\examples{
# The worked example: the window shows .1809371 and 6.465056E-02 to .3391608.
result <- power(.3, .1, .2, 60, 60)
sprintf("\%.7g", c(result$power, result$lower, result$upper))

# Recycled: three values of r2.
power(.3, c(.1, .3, .5), .2, 60, 60)[, c("r2", "power", "lower", "upper")]

# A value the prompt refuses is an error naming the element.
try(power(.3, .1, .2, c(60, 0.1 + 0.2), 60))
}
