\name{tarnek-package}
\alias{tarnek-package}
\alias{tarnek}
\docType{package}
\title{Power of a Moderated Multiple Regression to Detect a Two-Group Moderator}
\description{
  The functions of TARNEK's planner, \code{tarnek-plan}, for R: the model's
  estimated power with its 95\% interval (\code{\link{power}},
  \code{\link{power_table}}), the smallest total sample size that reaches a
  target power (\code{\link{sample_size}}) and a Monte Carlo simulation of the
  design the model stands for (\code{\link{simulate}}).

  They are compiled from the same C++ sources as the TARNEK program and
  \code{tarnek-plan}, and give the same bits. Every number is read as the
  program reads a typed answer: the shortest decimal that gives back the
  double, written without an exponent (\code{.3} is typed as \code{0.3},
  \code{1e-5} as \code{0.00001}), goes through the numeric prompt's entry
  check, and the single-precision value it stands for is what the model
  computes on. A number the prompt would refuse (more than eight digits with
  a point, such as \code{0.1 + 0.2}; beyond the single range) or outside an
  input's range (a correlation must be above -1 and at most 1) is an error
  of class \code{tarnek_error} that names the argument and, for a vector,
  the element.

  Every function is vectorised with R's recycling rules and returns a data
  frame with the columns of \code{tarnek-plan ... --format csv}: the inputs
  (as the singles they stand for), then the results; \code{NA} where the
  planner writes \code{NA}.
}
\examples{
power(.3, .1, .2, 60, 60)
}
\keyword{package}
