\name{sample_size}
\alias{sample_size}
\title{The Smallest Total Sample Size That Reaches a Target Power}
\description{
  The smallest total N at which the design's exact power, the model's
  estimate or the lower bound of its 95\% interval reaches a target, as
  \code{tarnek-plan n} finds it. By the model every N is tried in turn from
  the smallest with both groups at least 2, since the model is not monotone
  in N everywhere; the design's power rises with N, and is searched by
  doubling and halving.
}
\usage{
sample_size(r1, r2, rxz, sd_sample = 1, sd_population = 1, target,
            by = c("design", "estimate", "lower"), share1 = .5, max_n = 100000,
            ..., model_only = FALSE, threads = NULL, progress = interactive())
}
\arguments{
  \item{r1, r2, rxz, sd_sample, sd_population}{the inputs of \code{\link{power}}
    other than the group sizes.}
  \item{target}{the power to reach, above 0 and at most 1.}
  \item{by}{judge the target by the design's exact power (\code{"design"},
    the default), by the model's \code{"estimate"} or by its interval's
    \code{"lower"} bound.}
  \item{share1}{group 1's share S of N, above 0 and below 1:
    \eqn{n_1 = \lfloor S N + 1/2 \rfloor}{n1 = floor(S N + 1/2)} computed
    exactly from S's decimal, \eqn{n_2 = N - n_1}{n2 = N - n1}.}
  \item{max_n}{the largest N to try, a whole number from 4 to 2^24.}
  \item{progress}{show a progress bar on the console while a long search runs.}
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
}
\details{
  The inputs, \code{target}, \code{by}, \code{share1} and \code{max_n} are
  recycled together with R's rules.
  Ctrl+C (or Esc in the R GUI) stops a long search.
}
\value{
  A data frame with one row per question: the columns of \code{\link{power}}
  at the N found (\code{n1} and \code{n2} the group sizes), then
  \code{target, by, n}, \code{power_before, lower_before,
  design_power_before} (at N - 1, when its groups are both 2 or more), and
  \code{monotone}: by the model, \code{TRUE} when the bound never fell on
  the way (\code{NA} by the design). A target not reached up to
  \code{max_n} gives \code{NA} in the group sizes and results.
}
\seealso{\code{\link{power}}}
\examples{
# tarnek-plan n --r1 .3 --r2 .5 --rxz 0 --target .8 --by lower gives N = 816.
sample_size(.3, .5, 0, target = .8, by = "lower")

# Three targets, and unequal groups.
sample_size(.3, .5, 0, target = c(.5, .8, .9), share1 = .3)[, c("target", "n", "n1", "n2", "power")]
}
