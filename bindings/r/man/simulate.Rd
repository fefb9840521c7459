\name{simulate}
\alias{simulate}
\title{The Model Beside a Monte Carlo Simulation of Its Design}
\description{
  The model's estimate beside the power of a Monte Carlo simulation of the
  two-group design it stands for, with the simulation's 95\% Wilson
  interval, as \code{tarnek-plan simulate} computes it.
}
\usage{
simulate(r1, r2, rxz, n1, n2, sd_sample = 1, sd_population = 1,
         reps = 10000, seed = NULL, alpha = .05, ..., model_only = FALSE,
         threads = NULL, progress = interactive())
}
\arguments{
  \item{r1, r2, rxz, n1, n2, sd_sample, sd_population}{the inputs of
    \code{\link{power}}, recycled; the group sizes must be whole numbers of at
    least 2 with \eqn{n_1 + n_2 \ge 5}{n1 + n2 >= 5}, and
    \code{sd_sample / sd_population} at most 1 (range enhancement is not
    simulated).}
  \item{reps}{the replications per design.}
  \item{seed}{the seed of the random numbers, a whole number; \code{NULL}
    chooses one, which the \code{seed} column shows.}
  \item{alpha}{the level of the test of the interaction, recycled like the
    inputs.}
  \item{progress}{show a progress bar on the console while the simulation runs.}
  \item{...}{the design's further inputs, by name, each recycled like the
    others, such as \code{sided}, \code{sdy1, sdy2}, \code{rel_x, rel_y} and
    \code{test} (see \code{\link{power}}); \code{\link{inputs}()}
    lists every input with its default.}
  \item{model_only}{\code{TRUE}: the model's columns alone (the seven inputs
    and \code{power, lower, upper}), as \code{--model-only}: much faster for
    large tables, since the design's exact power is not computed.}
  \item{threads}{the worker threads; \code{NULL}: every processor the R
    process may use.}
}
\details{
  Each replication draws its own random stream from the seed and its
  number, so the same inputs and seed give the same counts for any
  \code{threads} and on every platform. Every row uses the same seed.
  Ctrl+C stops a long simulation.

  Attached, the package masks \code{stats::simulate}; a fitted model (an
  object with a class) given as the first argument is handed to it, so
  \code{simulate(fit, nsim = 10)} still works.
}
\value{
  A data frame with the columns of \code{\link{power}} (the inputs, the
  model's and the design's results) and \code{sim_power, sim_lower,
  sim_upper, reps, seed} (the simulation).
}
\seealso{\code{\link{power}}}
\examples{
# tarnek-plan simulate --r1 .3 --r2 .5 --rxz 0 --n1 328 --n2 328 --seed 1
# gives .8003 (.7923499 to .8080195) with 10000 replications; fewer here.
simulate(.3, .5, 0, 328, 328, reps = 1000, seed = 1, threads = 2)
}
