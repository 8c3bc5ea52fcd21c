#!/usr/bin/python3
"""Solutions of the bench models computed apart from the program: Newton's
method with the exact Jacobian and a sparse direct solve (scipy), iterated until
the step is below 1e-15 relative. Prints bench/BenchReferences.h on standard
output. Needs python3-scipy; nothing in the build runs it."""
import numpy as np
import scipy.sparse as sp
import scipy.sparse.linalg as spla


def newton(f, jac, x):
    for _ in range(100):
        step = spla.spsolve(jac(x).tocsc(), f(x))
        x = x - step
        if np.max(np.abs(step)) <= 1e-15 * max(1.0, np.max(np.abs(x))):
            return x
    raise RuntimeError("no convergence")


def broyden(n):
    def f(y):
        left = np.concatenate(([0.0], y[:-1]))
        right = np.concatenate((y[1:], [0.0]))
        return (3 + 2 * y) * y - left - 2 * right - 1

    def jac(y):
        return sp.diags([-np.ones(n - 1), 3 + 4 * y, -2 * np.ones(n - 1)], [-1, 0, 1])

    y = newton(f, jac, np.ones(n))
    return {f"Y[{i}]": y[i - 1] for i in (1, 2, n // 2, n - 1, n)}


def grid(m):
    h2 = (1.0 / (m + 1)) ** 2
    lap = sp.kronsum(sp.diags([-np.ones(m - 1), 2 * np.ones(m), -np.ones(m - 1)], [-1, 0, 1]),
                     sp.diags([-np.ones(m - 1), 2 * np.ones(m), -np.ones(m - 1)], [-1, 0, 1]))
    # Row-major U[i,j] at index (i-1)*m + (j-1); the Kronecker sum is symmetric in i, j.
    def f(u):
        return lap @ u - h2 * np.exp(u)

    def jac(u):
        return lap - sp.diags(h2 * np.exp(u))

    u = newton(f, jac, np.ones(m * m))
    c = (m + 1) // 2
    points = [(1, 1), (1, c), (c, c), (c, m), (m, m)]
    return {f"U[{i},{j}]": u[(i - 1) * m + (j - 1)] for i, j in points}


def dense(n):
    def f(x):
        r = np.empty(n)
        r[:-1] = x[:-1] - 0.5 * x[1:] + 0.01 * x[0] ** 2 - 1.04
        r[-1] = x.sum() - 2 * n
        return r

    def jac(x):
        j = sp.lil_matrix((n, n))
        j.setdiag(1.0)
        j.setdiag(-0.5, 1)
        j[: n - 1, 0] = np.full((n - 1, 1), 0.02 * x[0]) + (j[: n - 1, 0].toarray())
        j[n - 1, :] = 1.0
        return j.tocsr()

    x = newton(f, jac, np.ones(n))
    return {f"x[{i}]": x[i - 1] for i in (1, 2, n // 2, n - 1, n)}


def chain(n):
    x = np.empty(n)
    x[0] = 1
    for i in range(2, n + 1):
        x[i - 1] = x[i - 2] + 0.5 * i
    return {f"X[{i}]": x[i - 1] for i in (1, 2, n // 2, n)}


MODELS = [("Grid", grid, (20, 50, 100)), ("DenseRowColumn", dense, (1000, 11990)),
          ("Broyden", broyden, (1000, 11990)), ("Chain", chain, (11990,))]

print("// Solutions of the bench models computed apart by a sparse Newton method in")
print("// scipy (bench/reference/SparseNewton.py, which writes this file).")
print("#pragma once\n\nnamespace ombrel::bench {\n")
print("struct TReferenceValue {\n  const char* Model;\n  int Size;\n  const char* Name;\n  double Value;\n};\n")
print("inline constexpr TReferenceValue kReferenceValues[] = {")
for name, solve, sizes in MODELS:
    for n in sizes:
        for var, value in solve(n).items():
            print(f'    {{"{name}", {n}, "{var}", {value!r}}},')
print("};\n\n}  // namespace ombrel::bench")
