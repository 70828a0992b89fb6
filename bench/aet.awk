# The AET column of "TEMPERATURE PRESSURE" lines (°C, Torr) in the
# calculator window's arithmetic: the baseline for aet's batch path.
BEGIN { ln10 = log(10) }
{
    t = $1; p = $2
    l = log(p / 760) / ln10
    if (p > 2) { a = (3.877 - l) / (2387.262 - 95.76 * l) - 0.0002867 }
    else       { a = (4.741 - l) / (2876.663 - 43.0 * l) - 0.0002867 }
    d = 0.3861 * a + 1 / (t + 273) - 0.00051606
    printf "%.1f °C\n", 748.1 * a / d - 273
}
