import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { answerLine, answerSections, inlinePieces } from './answerSections';
import { VetChatAnswer } from './VetChatAnswer';

describe('answerSections', () => {
  it.each([
    [
      'two headed sections',
      '🔍 **Diagnóstico**\nPosible mastitis.\n💊 **Tratamiento**\n1. Ordeño frecuente',
      [
        ['🔍', 'Diagnóstico', 'Posible mastitis.'],
        ['💊', 'Tratamiento', '1. Ordeño frecuente'],
      ],
    ],
    ['no heading', 'Solo texto.', [['💬', 'Respuesta', 'Solo texto.']]],
    [
      'text before the first heading, a heading with no content dropped',
      'Hola.\n📋 **Vacío**\n💡 **Consejo**\nHidratar.',
      [
        ['💬', 'Respuesta', 'Hola.'],
        ['💡', 'Consejo', 'Hidratar.'],
      ],
    ],
    [
      'warning sign without U+FE0F opens nothing',
      '\u26A0 **Cuidado**\nNada',
      [['💬', 'Respuesta', '\u26A0 **Cuidado**\nNada']],
    ],
    [
      'warning sign with U+FE0F and a line break',
      '\u26A0\uFE0F\n**Cuidado**\nDosis alta',
      [['⚠️', 'Cuidado', 'Dosis alta']],
    ],
    ['only headings', '🎯 **A**🎯 **B**', [['💬', 'Respuesta', '🎯 **A**🎯 **B**']]],
  ])('%s', (_name, text, expected) => {
    expect(answerSections(text).map((s) => [s.emoji, s.title, s.content])).toEqual(expected);
  });
});

it.each([
  ['', { kind: 'gap' }],
  ['   ', { kind: 'gap' }],
  ['12. Dosis', { kind: 'numbered', number: '12.', text: 'Dosis' }],
  ['- Agua', { kind: 'bullet', text: 'Agua' }],
  ['• Sombra', { kind: 'bullet', text: 'Sombra' }],
  ['  - palabra', { kind: 'paragraph', text: '  - palabra' }],
  ['1.5 litros', { kind: 'paragraph', text: '1.5 litros' }],
])('line %j', (line, expected) => {
  expect(answerLine(line)).toEqual(expected);
});

it('bold pieces lose their stars, the rest stays plain', () => {
  expect(inlinePieces('Usa **oxitetraciclina** cada **24 h**.')).toEqual([
    { bold: false, text: 'Usa ' },
    { bold: true, text: 'oxitetraciclina' },
    { bold: false, text: ' cada ' },
    { bold: true, text: '24 h' },
    { bold: false, text: '.' },
  ]);
});

describe('VetChatAnswer', () => {
  it('shows markup in an answer as text and folds sections by title', () => {
    const { container } = render(
      <VetChatAnswer
        content={'🔍 **Diagnóstico**\n<img src=x onerror="alert(1)">\n💊 **Tratamiento**\n1. Reposo'}
      />,
    );
    expect(container.querySelector('img')).toBeNull();
    expect(screen.getByText('<img src=x onerror="alert(1)">')).not.toBeNull();
    expect(container.querySelector('[data-line="numbered"]')?.textContent).toBe('1.Reposo');
    fireEvent.click(screen.getByRole('button', { name: /Tratamiento/ }));
    expect(screen.queryByText('Reposo')).toBeNull();
    expect(screen.getByText('Diagnóstico')).not.toBeNull();
  });
});
