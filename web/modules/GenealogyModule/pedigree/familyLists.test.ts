import { describe, expect, it } from 'vitest';
import type { GenealogyFamily, GenealogyNode } from '../services/genealogyService';
import { directDescendants, groupByDepth, maternalAncestors, paternalAncestors } from './familyLists';
import { canGoBack, canGoForward, EMPTY_HISTORY, recordVisit, step } from './visitHistory';

const node = (code: string, fields: Partial<GenealogyNode> = {}): GenealogyNode => ({
  id: code,
  code,
  ...fields,
});

describe('family lists', () => {
  const family: GenealogyFamily = {
    root: node('R'),
    ancestors: [
      node('F', { depth: 1, relation: 'father' }),
      node('M', { depth: 1, relation: 'mother' }),
      node('FD', { depth: 2, relation: 'father.dam' }),
      node('MS', { depth: 2, relation: 'mother.sire' }),
      node('N', { depth: 2 }),
    ],
    descendants: [
      node('C2', { depth: 1, relation: 'child_via_mother', mother_animal_id: 'R', birth_date: '2024-05-01' }),
      node('G1', {
        depth: 2,
        relation: 'child_via_mother',
        mother_animal_id: 'C2',
        birth_date: '2020-01-01',
      }),
      node('C1', { depth: 1, relation: 'child_via_father', father_animal_id: 'R', birth_date: '2023-05-01' }),
      node('C0', { depth: 1, relation: 'both' }),
      node('C3', { depth: 3, mother_animal_id: 'R', birth_date: '2025-01-01' }),
    ],
  };

  it('splits the ancestors by the line their relation names', () => {
    expect(paternalAncestors(family).map((a) => a.code)).toEqual(['F', 'FD']);
    expect(maternalAncestors(family).map((a) => a.code)).toEqual(['M', 'MS']);
  });

  it("keeps the root's own children, undated first, then oldest first", () => {
    expect(directDescendants(family).map((d) => d.code)).toEqual(['C0', 'C1', 'C2', 'C3']);
  });

  it('groups ancestors by depth in ascending order', () => {
    const grouped = groupByDepth([node('A', { depth: 3 }), node('B', { depth: 1 }), node('C', { depth: 3 })]);
    expect(grouped.map(([depth, nodes]) => [depth, nodes.map((n) => n.code)])).toEqual([
      [1, ['B']],
      [3, ['A', 'C']],
    ]);
  });
});

describe('visit history', () => {
  it('A, B, C, back twice, D leaves A, D with nothing ahead', () => {
    let history = ['A', 'B', 'C'].reduce(recordVisit, EMPTY_HISTORY);
    history = step(step(history, -1), -1);
    expect(canGoBack(history)).toBe(false);
    history = recordVisit(history, 'D');
    expect(history).toEqual({ entries: ['A', 'D'], position: 1 });
    expect(canGoForward(history)).toBe(false);
    expect(canGoBack(history)).toBe(true);
  });

  it('does not repeat the code it stands on', () => {
    const history = recordVisit(recordVisit(EMPTY_HISTORY, 'A'), 'A');
    expect(history).toEqual({ entries: ['A'], position: 0 });
  });
});
