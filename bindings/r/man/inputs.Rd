\name{inputs}
\alias{inputs}
\title{The Planner's Inputs and Their Defaults}
\description{
  Every input the functions take, in the planner's order: the model's seven
  (\code{r1, r2, rxz, n1, n2, sd_sample, sd_population}), then those of the
  design alone, which \code{\link{power}}, \code{\link{power_table}},
  \code{\link{sample_size}} and \code{\link{simulate}} take by name in
  \code{...}. The results of every function begin with these columns.
}
\usage{
inputs()
}
\value{
  A data frame with one row per input: its \code{name}, its \code{kind}
  (\code{"number"}, or \code{"word"} for the design's \code{test}) and its
  \code{default} as typed (\code{NA}: the input must be given).
}
\seealso{\code{\link{power}}}
\examples{
inputs()
}
