import { missingRateReason, NO_FIGURE, type RateName } from './missingRate';

/** "—" in place of a figure that needs a rate the page lacks, and the reason beside it. */
export function MissingRate({ rate }: { rate: RateName }) {
  return (
    <span data-testid="missing-rate" title={`No se puede calcular: ${missingRateReason(rate)}`}>
      {NO_FIGURE} <span className="text-xs font-normal">{missingRateReason(rate)}</span>
    </span>
  );
}
