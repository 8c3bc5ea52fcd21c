#!/usr/bin/python3
# Reference values of the steam and moist-air models the end-to-end tests
# solve: the 1984 Helmholtz formulation of water (Haar, Gallagher and Kell)
# and the psychrometric correlations written out here apart from the program,
# at 40 digits (python3-mpmath). Run by hand; the build never runs it.
from mpmath import mp, mpf, exp, log, sqrt

mp.dps = 40

R = 0.461522
TZ = 647.073
G = [-530.62968529023, 2274.4901424408, 787.79333020687, -69.830527374994, 17863.832875422, -39514.731563338,
     33803.884280753, -13855.050202703, -256374.3661326, 482125.75981415, -341830.1696966, 122231.56417448,
     1179743.3655832, -2173481.0110373, 1082995.216862, -254419.98064049, -3137777.4947767, 5291191.0757704,
     -1380257.7177877, -251099.14369001, 4656182.6115608, -7275277.3275387, 417742.46148294, 1401635.8244614,
     -3155523.1392127, 4792966.6384584, 409126.64781209, -1362636.9388386, 696252.20862664, -1083490.0096447,
     -227228.27401688, 383654.8600066, 6883.3257944332, 21757.245522644, -2662.794482977, -70730.418082074,
     -0.225, -1.68, 0.055, -93.0]
K = [0] * 4 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4 + [6] * 4 + [8] * 4 + [2, 2, 0, 4, 2, 2, 2, 4]
L = [2, 3, 5, 7] * 8 + [1, 4, 4, 4, 0, 2, 0, 0]
XT, XR, XB, XA = [640, 640, 641.6, 270], [0.319, 0.319, 0.319, 1.55], [2e4, 2e4, 4e4, 25], [34, 40, 30, 1050]
BP = [0.7478629, -0.3540782, 0, 0, 0.007159876, 0, -0.003528426, 0, 0, 0]
BQ = [1.1278334, 0, -0.5944001, -5.010996, 0, 0.63684256, 0, 0, 0, 0]
C = [19.730271018, 20.9662681977, -0.483429455355, 6.05743189245, 22.56023885, -9.87532442, -4.3135538513,
     0.458155781, -0.047754901883, 0.0041238460633, -2.7929052852E-4, 1.4481695261E-5, -5.6473658748E-7,
     1.6200446E-8, -3.303822796E-10, 4.51916067368E-12, -3.70734122708E-14, 1.37546068238E-16]
A = [-7.8889166, 2.5514255, -6.716169, 33.239495, -105.38479, 174.35319, -148.39348, 48.631602]


def helmholtz(rho, T):
    """A/(RT) of the base and residual functions plus the ideal part, without constants."""
    b1 = BP[0] + BP[1] * log(T / TZ) + sum(BP[j - 1] * (TZ / T) ** (j - 2) for j in range(3, 11))
    b2 = BQ[0] + sum(BQ[j - 1] * (TZ / T) ** (j - 2) for j in range(3, 11))
    y = b1 * rho / 4
    x = 1 - y
    ab = (-log(x) - 43.333333333333 / x + 28.16666667 / x ** 2 + 4 * y * (b2 / b1 - 3.5) + 15.166666667
          + log(rho * R * T / 0.101325))
    e = exp(-rho)
    ar = sum(G[i] / (K[i] + 1) * (TZ / T) ** (L[i] - 1) * (1 - e) ** (K[i] + 1) for i in range(36))
    for j in range(4):
        i = 36 + j
        d = rho / XR[j] - 1
        if abs(d) < 1e-10:
            d = 1e-10
        t = T / XT[j] - 1
        ar += G[i] * d ** L[i] * exp(-XA[j] * d ** K[i] - XB[j] * t * t)
    tau = T / 100
    gi = -(C[0] / tau + C[1]) * log(tau) - sum(C[i - 1] * tau ** (i - 6) for i in range(3, 19))
    return ab + ar / (R * T) + gi - 1


def state(rho, T):
    """P [MPa], h, s from numerical derivatives of the Helmholtz function."""
    rho, T = mpf(rho), mpf(T)
    dr, dt = rho * mpf('1e-12'), T * mpf('1e-12')
    a = helmholtz(rho, T)
    da_dr = (helmholtz(rho + dr, T) - helmholtz(rho - dr, T)) / (2 * dr)
    da_dt = (helmholtz(rho, T + dt) - helmholtz(rho, T - dt)) / (2 * dt)
    p = rho * rho * R * T * da_dr
    u = -R * T * T * da_dt
    s = u / T - R * a - 7.6180802 * R
    u += 4328.455039 * R
    return p, u + p / rho, s


def density(p, T, rho):
    for _ in range(200):
        f = state(rho, T)[0] - p
        d = mpf('1e-12') * rho
        slope = (state(rho + d, T)[0] - state(rho - d, T)[0]) / (2 * d)
        step = f / slope
        rho -= step
        if abs(step) < mpf('1e-25') * rho:
            return rho
    raise RuntimeError('density %g %g %g' % (p, T, rho))


def saturation(T):
    """p [kPa], (v, h, s) of the liquid and the vapour where both phases have one Gibbs function."""
    v = T / 647.1422
    p = 22.064 * exp(sum(A[i] * (1 - v) ** ((i + 2) / 2) for i in range(8)) / v)
    rl, rv = 1.11 - 0.0004 * T, p / (R * T)
    for _ in range(50):
        rl, rv = density(p, T, rl), density(p, T, rv)
        _, hl, sl = state(rl, T)
        _, hv, sv = state(rv, T)
        dg = ((hl - T * sl) - (hv - T * sv)) / (R * T)
        p += dg * R * T / (1 / rv - 1 / rl)
        if abs(dg) < mpf('1e-25'):
            break
    return p * 1000, (0.001 / rl, hl, sl), (0.001 / rv, hv, sv)


def saturation_temperature(p_kpa):
    """The approximate saturation temperature the P pairs use."""
    p = mpf(p_kpa) / 1000
    a = log(p) + 2.302585
    T = 372.83 + a * (22.7589 + a * (2.3819 + a * (0.24834 + a * 0.0193855)))
    T = mpf(T)
    for _ in range(40):
        w = 1 - T / 647.1422
        ssum = sum(A[i] * w ** ((i + 2) / 2) for i in range(8))
        ps = 22.064 * exp(ssum / (T / 647.1422))
        if abs(1 - ps / p) < 1e-30:
            break
        dsum = sum(A[i] * (i + 2) / 2 * w ** (i / 2) for i in range(8))
        T *= 1 + (p - ps) / (-ps * (dsum + ssum / (T / 647.1422)))
    return T


def single_phase(T, p_kpa, rho0):
    rho = density(p_kpa / 1000, T, rho0)
    _, h, s = state(rho, T)
    return h, s


def rankine():
    p_cond, p_boil, t3, eta_t, eta_p = 10.0, 8000.0, 773.15, 0.85, 0.8
    tc = saturation_temperature(p_cond)
    _, (v1, h1, s1), (vg, hg, sg) = saturation(tc)
    h2 = h1 + v1 * (p_boil - p_cond) / eta_p
    h3, s3 = single_phase(t3, p_boil, p_boil / 1000 / (0.4 * t3))
    x4s = (s3 - s1) / (sg - s1)
    h4s = h1 + x4s * (hg - h1)
    h4 = h3 - eta_t * (h3 - h4s)
    x4 = (h4 - h1) / (hg - h1)
    eta = ((h3 - h4) - (h2 - h1)) / (h3 - h2)
    print('Rankine: h1 = %.10g h2 = %.10g h3 = %.10g h4 = %.10g x4 = %.10g eta = %.10g' % (h1, h2, h3, h4, x4, eta))


# Moist air (the psychrometric correlations, per kg of dry air, SI, C).
def ps_water(T):
    if T >= 273.15:
        a = [-7.85951783, 1.84408259, -11.7866497, 22.6807411, -15.9618719, 1.80122502]
        t = min(T / 647.096, 0.9999)
        tau = 1 - t
        return 22064 * exp((a[0] * tau + a[1] * tau ** 1.5 + a[2] * tau ** 3 + a[3] * tau ** 3.5 + a[4] * tau ** 4
                            + a[5] * tau ** 7.5) / t)
    return exp(-5674.5359 / T - 0.51523057 - 0.009677843 * T + 6.2215701E-7 * T ** 2 + 2.0747825E-9 * T ** 3
               - 9.484024E-13 * T ** 4 + 4.1635019 * log(T))


def h_air_fit(T):
    return (-18101000 / (2 * T ** 2) + 853030 / T - 236360 / sqrt(T) - 6447.8 * log(T) + 300.72 * sqrt(T)
            - 0.13861 * T + 3.4807E-5 * T ** 2)


def h_dry(tc):
    return h_air_fit(tc + 273.15) - h_air_fit(273.15)


def h_vapour(tc):
    T = tc + 273.15
    p = 1000 * ps_water(T)
    bprime = 2.552597394E-6 * exp(1734.29 / T) / T ** 2
    c = 1.04E-15 - 3.35297E-18 * exp(3645.09 / T)
    return (1997.98 + 1.8035706 * T + 3.6400463E-4 * T ** 2 - 1.4677622E-6 * T ** 3 + 2.8726608E-9 * T ** 4
            - 1.7508262E-12 * T ** 5 - 0.46152 * T ** 2 * bprime * p + 0.5 * c * p * p)


def air_conditioning():
    P, t1, r1, t2, t3 = 101.325, 32.0, 0.7, 12.0, 22.0
    pv1 = r1 * ps_water(t1 + 273.15)
    w1 = 0.62198 * pv1 / (P - pv1)
    ps2 = ps_water(t2 + 273.15)
    w2 = 0.62198 * ps2 / (P - ps2)
    h1 = h_dry(t1) + w1 * h_vapour(t1)
    h2 = h_dry(t2) + w2 * h_vapour(t2)
    hf2 = saturation(t2 + 273.15)[1][1]  # Enthalpy(Water, T=12 C, x=0)
    q_coil = h1 - h2 - (w1 - w2) * hf2
    h3 = h_dry(t3) + w2 * h_vapour(t3)
    r3 = (w2 * P / (w2 + 0.62198)) / ps_water(t3 + 273.15)
    print('AC: w1 = %.10g w2 = %.10g q_coil = %.10g water = %.10g q_reheat = %.10g R3 = %.10g'
          % (w1, w2, q_coil, w1 - w2, h3 - h2, r3))


rankine()
air_conditioning()
