#!/bin/bash
# A match of tessaly-match as a Slurm batch job: one MPI rank per core on
# four machines. Rank 0 hands out the pairs and writes the result; every
# other rank plays one game at a time with two engine processes, of which
# only one thinks at a time, so a rank needs one core. Submit with:
# sbatch docs/slurm-match.sh
#SBATCH --job-name=tessaly-match
#SBATCH --nodes=4
#SBATCH --ntasks-per-node=16
#SBATCH --cpus-per-task=1
#SBATCH --time=04:00:00
#SBATCH --output=match-%j.log

set -euo pipefail
# The programs and the result lie on a file system every node sees.
BIN=${BIN:-$HOME/tessaly/build}

# srun starts the ranks through Slurm's own launcher (PMIx); mpirun inside
# the allocation does the same.
srun --mpi=pmix "$BIN/tessaly-match" \
  --engine name=new cmd="$BIN/tessaly" level=8000 \
  --engine name=old cmd="$HOME/tessaly-old/build/tessaly" level=8000 \
  --openings setup:6 --seed "$SLURM_JOB_ID" --pairs 10000 \
  --sprt elo0=0 elo1=10 alpha=0.05 beta=0.05 \
  --json "match-$SLURM_JOB_ID.json" --games-dir "games-$SLURM_JOB_ID"
