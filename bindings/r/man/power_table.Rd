\name{power_table}
\alias{power_table}
\title{The Power for Each Row of a Data Frame of Inputs}
\description{
  \code{power} for every row of a data frame whose columns are named as its
  inputs, as \code{tarnek-plan table --from FILE.csv} computes it; the data
  frame comes back with the result columns bound on.
}
\usage{
power_table(data, ..., model_only = FALSE, threads = NULL,
            progress = interactive())
}
\arguments{
  \item{data}{a data frame with the columns \code{r1, r2, rxz, n1, n2} and
    optionally \code{sd_sample, sd_population} (default 1); other columns
    are kept as they are.}
  \item{...}{inputs that are not columns of \code{data}, named, one value
    (or a vector recycled over the rows) for every row, such as
    \code{sd_sample = .8} or \code{alpha = .01}.}
  \item{model_only}{\code{TRUE}: the model's columns alone (the seven inputs
    and \code{power, lower, upper}), as \code{--model-only}: much faster for
    large tables, since the design's exact power is not computed.}
  \item{threads}{the worker threads; \code{NULL}: every processor the R
    process may use.}
  \item{progress}{show a progress bar on the console while a long table is
    computed.}
}
\value{
  \code{data} with the result columns of \code{\link{power}} added
  (replaced when they are there): \code{power, lower, upper, design_power,
  size, slope_difference, f2, model_note, design_note}.
}
\seealso{\code{\link{power}}}
\examples{
studies <- data.frame(study = c("pilot", "main"), r1 = .3, r2 = c(.1, .5),
                      rxz = .2, n1 = c(60, 200), n2 = c(60, 180))
power_table(studies)
power_table(studies, sd_sample = .8)
}
