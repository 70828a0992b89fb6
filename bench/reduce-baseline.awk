# The baseline for bench/reduce-bench.sh: the AET column of a run log
# (vapour temperature °C, pressure Torr, yield %) computed by gawk, by the
# window's form of the correlation, as a spreadsheet user would script it.
BEGIN { FS = ","; OFS = "," }
NR == 1 { print $0, "AET [°C]"; next }
{
    if ($2 > 760) {
        logP = log($2) / log(10)
        a = (6.412631 - 0.989679 * logP) / (2770.085 - 36.00 * logP)
    } else {
        logAtm = log($2 / 760) / log(10)
        if ($2 > 2) { n0 = 3.877; d0 = 2387.262; d1 = 95.76 } else { n0 = 4.741; d0 = 2876.663; d1 = 43.0 }
        a = (n0 - logAtm) / (d0 - d1 * logAtm) - 0.0002867
    }
    aet = 748.1 * a / (1 / ($1 + 273) + 0.3861 * a - 0.00051606) - 273
    printf "%s,%.1f\n", $0, aet
}
