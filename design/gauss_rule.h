// Gauss quadrature rules for the expectations of the exact power, built by
// the Golub-Welsch method: the nodes are the eigenvalues of the symmetric
// tridiagonal matrix of the orthogonal polynomials' recurrence, the weights
// the squared first components of its eigenvectors. An m-node rule
// integrates polynomials to degree 2m - 1 against its distribution exactly.
#pragma once

#include <cstddef>
#include <vector>

namespace tarnek::design {

// Nodes and weights of an expectation: E f(X) ~ sum weight[i] f(node[i]);
// the weights are positive and sum to 1.
struct GaussRule {
    std::vector<double> node;
    std::vector<double> weight;
};

// For X uniform on [-1, 1] (Gauss-Legendre).
GaussRule legendre_rule(std::size_t nodes);

// For X ~ Gamma(shape, 1), shape > 0 (generalized Gauss-Laguerre).
GaussRule gamma_rule(double shape, std::size_t nodes);

// For X ~ Beta(a, b), a, b > 0 (Gauss-Jacobi moved to [0, 1]).
GaussRule beta_rule(double a, double b, std::size_t nodes);

}  // namespace tarnek::design
