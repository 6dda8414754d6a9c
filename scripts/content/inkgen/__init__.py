"""The content generator: each module writes one kind of asset (see generate.py)."""
