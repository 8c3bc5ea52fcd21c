#!/usr/bin/python3
# The Rankine cycle of SolveModelsTest on IAPWS-95 by Debian's python3-iapws,
# the reference of the Steam_IAPWS cycle there. Saturation is IAPWS-95's own
# phase equilibrium here, the program's the 1992 saturation equations.
from iapws import IAPWS95

p_cond, p_boil, t3, eta_t, eta_p = 10.0, 8000.0, 773.15, 0.85, 0.8  # kPa, K
l = IAPWS95(P=p_cond / 1000, x=0)
g = IAPWS95(P=p_cond / 1000, x=1)
h1, v1 = l.h, 1 / l.rho
h2 = h1 + v1 * (p_boil - p_cond) / eta_p
s3 = IAPWS95(T=t3, P=p_boil / 1000)
h3 = s3.h
x4s = (s3.s - l.s) / (g.s - l.s)
h4s = l.h + x4s * (g.h - l.h)
h4 = h3 - eta_t * (h3 - h4s)
x4 = (h4 - l.h) / (g.h - l.h)
eta = ((h3 - h4) - (h2 - h1)) / (h3 - h2)
print('Rankine: h1 = %.10g h3 = %.10g h4 = %.10g x4 = %.10g eta = %.10g' % (h1, h3, h4, x4, eta))
