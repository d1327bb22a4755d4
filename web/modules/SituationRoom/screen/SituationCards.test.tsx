import { describe, expect, it, vi } from 'vitest';
import { render, screen } from '@testing-library/react';
import { DeltaBadge, RankingCard } from './SituationCards';
import { ProgressRing, Sparkline } from './SituationDrawings';
import type { SituationRanking } from '../data/situationTypes';

const rows = (n: number) =>
  Array.from({ length: n }, (_, i) => ({
    rank: i + 1,
    code: `B-${i}`,
    name: `N${i}`,
    val: '9',
    unit: 'kg',
    pct: i * 10,
  }));
const ranking = (totalAvailable: number, n: number): SituationRanking => ({
  key: 'top_gdp_ceba',
  totalAvailable,
  rows: rows(n),
});

describe('the cards', () => {
  it.each([
    [10, 7, '+3 más'],
    [7, 7, '—'],
  ])('a ranking of %i with %i rows ends with %s', (total, n, foot) => {
    render(<RankingCard data={ranking(total, n)} title="T" hint="h" onRowClick={() => undefined} />);
    expect(screen.getByText(foot)).toBeTruthy();
    expect(screen.queryByText('VER TODO →')).toBeNull();
  });

  it('a row of pct 0 still shows a 5 % bar, and a click hands over the row', () => {
    const onRowClick = vi.fn();
    render(
      <RankingCard
        data={ranking(1, 1)}
        title="T"
        hint="h"
        onRowClick={onRowClick}
        onSeeAll={() => undefined}
      />,
    );
    expect(screen.getByTestId('ranking-bar').style.width).toBe('5%');
    screen.getByText('B-0').click();
    expect(onRowClick).toHaveBeenCalledWith(expect.objectContaining({ code: 'B-0', rank: 1 }));
    expect(screen.getByText('01')).toBeTruthy();
  });

  it('a ring of 130 is full and reads 100%', () => {
    const { container } = render(<ProgressRing pct={130} size={64} stroke={4} />);
    expect(screen.getByText('100%')).toBeTruthy();
    const progress = container.querySelectorAll('circle')[1]!;
    expect(Number(progress.getAttribute('stroke-dashoffset'))).toBe(0);
  });

  it('a sparkline of one value draws nothing', () => {
    const { container } = render(<Sparkline data={[4]} />);
    expect(container.innerHTML).toBe('');
  });

  it.each([
    ['up', 0.1, '—'],
    ['flat', 5, '—'],
    ['down', -2.5, '-2.5%'],
    ['up', 3, '+3%'],
  ] as const)('a delta %s %s reads %s', (dir, delta, text) => {
    const { container } = render(<DeltaBadge dir={dir} delta={delta} />);
    expect(container.textContent).toBe(text);
    expect(container.querySelector('svg') !== null).toBe(text !== '—');
  });
});
